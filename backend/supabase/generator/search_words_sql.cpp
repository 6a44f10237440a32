#include "search_words_sql.h"

#include "domain/search_words.h"
#include "seed_sql.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace torv::backend {

namespace {

constexpr std::string_view kBegin =
    "-- The server's word tables, written by supabase-seed --search-words; do not edit by hand.\n";
constexpr std::string_view kEnd = "-- End of the server's word tables.\n";

// Items after an indent of two, as many to a line as fit in 100 columns.
std::string wrapped(const std::vector<std::string>& items, std::string_view last)
{
    std::string out;
    std::string line = " ";
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string item = items[i] + (i + 1 < items.size() ? "," : std::string(last));
        if (line.size() + 1 + item.size() > 100) {
            out += line + "\n";
            line = " ";
        }
        line += " " + item;
    }
    return out + line + "\n";
}

std::string wordKindRows()
{
    struct Kind {
        WordKind kind;
        const char* name;
    };
    const Kind kinds[] = {
        {WordKind::Variant, "variant"}, {WordKind::Repair, "repair"}, {WordKind::Filler, "filler"}};
    std::string sql = "insert into teardown_search.word_kinds (word, kind)\n";
    for (size_t k = 0; k < std::size(kinds); ++k) {
        std::vector<std::string> words;
        for (const auto word : searchWords(kinds[k].kind))
            words.push_back(sqlLiteral(word));
        if (k > 0)
            sql += "union all\n";
        sql += "select w, '" + std::string(kinds[k].name) + "' from unnest(array[\n" +
               wrapped(words, k + 1 < std::size(kinds) ? "]) as w" : "]) as w;");
    }
    return sql;
}

std::string aliasRows()
{
    std::vector<std::string> rows;
    for (const auto& alias : searchAliases())
        rows.push_back("(" + sqlLiteral(alias.from) + ", " + sqlLiteral(alias.to) + ")");
    return "insert into teardown_search.aliases (word, expansion) values\n" + wrapped(rows, ";");
}

} // namespace

std::string searchWordsSql()
{
    return std::string(kBegin) + wordKindRows() + "\n" + aliasRows() + std::string(kEnd);
}

std::string withSearchWords(std::string_view migration)
{
    const auto begin = migration.find(kBegin);
    const auto end = begin == std::string_view::npos ? begin : migration.find(kEnd, begin);
    if (end == std::string_view::npos ||
        migration.find(kBegin, begin + kBegin.size()) != std::string_view::npos)
        throw std::invalid_argument("the search migration holds no single section of word tables "
                                    "between its marker comments");
    return std::string(migration.substr(0, begin)) + searchWordsSql() +
           std::string(migration.substr(end + kEnd.size()));
}

} // namespace torv::backend
