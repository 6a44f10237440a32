// search_teardowns on the hosted schema ranks the sample library as the local server's search
// index does: the same guides in the same order with the same scores.
#include "project_fixture.h"

#include "domain/search_index.h"
#include "domain/search_words.h"
#include "seed/sample_library.h"
#include "seed_sql.h"
#include "service/search_service.h"
#include "supabase_test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend::test {
namespace {

struct SearchCase {
    const char* name;
    const char* query;
};

// The ranking cases of the server's search, and the inputs SQL reads differently from C++ if
// anywhere: quotes, dots, plus signs, long and empty queries.
const SearchCase kSearchCases[] = {
    {"other iphone number", "iphone 14"},
    {"other dji mini", "dji mini 3"},
    {"other surface pro", "surface pro 9"},
    {"other watch series", "apple watch series 8"},
    {"unknown brand with a number", "fairphone 5"},
    {"unknown brand and a model word", "tesla model 3"},
    {"numbers are never typos", "iphone 31"},
    {"variant not in the library", "macbook air m2"},
    {"plain model is not its pro variant", "iphone 15"},
    {"plain model is not its ultra variant", "galaxy s25"},
    {"phone is not the tablet of the same number", "galaxy s7"},
    {"six is not six a", "pixel 6"},
    {"eight is not eight t", "oneplus 8"},
    {"other ipad generation", "ipad 10"},
    {"other quest", "meta quest 3"},
    {"other graphics card", "rtx 3090"},
    {"unknown brand beside a library number", "xiaomi 13"},
    {"a number alone names no device", "5"},
    {"nothing to search", "???"},
    {"repair words do not outweigh the model", "iphone 13 screen replacement"},
    {"repair words order a family", "nintendo switch joystick"},
    {"joined words", "airpodspro"},
    {"word glued to its number", "pixel8"},
    {"split words", "play station 5"},
    {"split model name", "galaxy s 21"},
    {"abbreviation ps5", "ps5"},
    {"abbreviation xsx", "xsx"},
    {"abbreviation mbp", "mbp"},
    {"abbreviation steamdeck", "steamdeck"},
    {"typo in a word", "ipohne 13"},
    {"typo beside a model name", "macbok air m3"},
    {"case and punctuation", "IPHONE-13!!"},
    {"sentence around the model", "my iphone 13 has a cracked screen"},
    {"possessive", "the iphone's battery"},
    {"ordinal generation", "ipad 9th gen"},
    {"generation as a number", "ipad 9"},
    {"glued model code", "sony wh1000xm4"},
    {"model name from the keywords", "canon 2000d"},
    {"model with its variant", "galaxy s25 ultra"},
    {"pro model", "iphone 15 pro"},
    {"model with a letter", "pixel 6a"},
    {"model with work words", "oneplus 8t battery"},
    {"tablet model", "galaxy tab s7"},
    {"family only", "nintendo switch"},
    {"family variant", "switch lite"},
    {"family of one guide", "apple watch"},
    {"model number without its family word", "gopro hero 9"},
    {"model without its year", "dell xps 13"},
    {"model code", "thinkpad t480 battery"},
    {"model named by a word", "moto g power"},
    {"variant only", "nest mini"},
    {"graphics card", "rtx 3080"},
    {"headset model", "quest 2"},
    {"retro handheld", "gameboy color"},
    {"device kind from the keywords", "xbox controller"},
    {"work words only", "battery replacement"},
    {"a prefix", "ipho"},
    {"two typos in a long word", "plaustatoin 5"},
    {"plus sign", "galaxy s8+"},
    {"decimal in a model", "ipad pro 12.9"},
    {"quote and backslash", "o'brien\\ 'iphone' 13"},
    {"curly apostrophe", "iphone\xe2\x80\x99s battery"},
    {"family with many guides", "nintendo"},
    {"empty", ""},
    {"spaces", "   "},
    // 64 and 61 times "my ": the search stops reading in "13" and in "ä".
    {"model cut off where the search stops reading",
     "my my my my my my my my my my my my my my my my my my my my my my my my my my my my my my "
     "my my my my my my my my my my my my my my my my my my my my my my my my my my my my my my "
     "my my my my iphone 13"},
    {"letter beyond ascii cut in two where the search stops reading",
     "my my my my my my my my my my my my my my my my my my my my my my my my my my my my my my "
     "my my my my my my my my my my my my my my my my my my my my my my my my my my my my my my "
     "my nintendo switch \xc3\xa4"},
};

// Takes the C++ index as the reference for SQL: the expected rankings are computed from
// serverIndex(), not written down. A ranking rule changed on one side therefore has to change on
// the other before these tests pass again.
class SearchFunction : public ProjectTest {
protected:
    // Holds the sample library alone, so it matches the database only while a test has added no
    // guides of its own. A test that does needs its own index, as the large library test below
    // builds.
    static const SearchIndex& serverIndex()
    {
        // Built on the first call and shared by the later ones, so the library is indexed once per
        // process and the returned reference stays valid.
        static const SearchIndex index = [] {
            std::vector<SearchDocument> docs;
            for (const auto& r : sampleLibrary())
                docs.push_back({r.id, r.title, r.difficulty, r.keywords});
            return SearchIndex(std::move(docs));
        }();
        return index;
    }
};

// Expects id as the first selected column and title as the second; a query that feeds it must keep
// that order. A null becomes empty text, so it shows up as a difference instead of stopping the
// test.
std::vector<std::string> idsAndTitles(const PgResult& result)
{
    std::vector<std::string> out;
    for (const auto& row : result.rows)
        out.push_back(row[0].value_or("") + " " + row[1].value_or(""));
    return out;
}

// Writes hits in the same "id title" form as the overload for SQL rows. The two vectors can then
// be compared directly, which checks length, order and content at once.
std::vector<std::string> idsAndTitles(const std::vector<SearchHit>& hits)
{
    std::vector<std::string> out;
    for (const auto& hit : hits)
        out.push_back(std::to_string(hit.id) + " " + hit.title);
    return out;
}

// Anon is the least a caller can be: the search must work with its rights alone.
TEST_F(SearchFunction, RanksAsTheServerDoes)
{
    for (const auto& c : kSearchCases) {
        SCOPED_TRACE(std::string(c.name) + ": \"" + c.query + "\"");
        // The whole query goes to SQL as a bound parameter, so quotes and backslashes arrive as
        // typed, and an overlong query has to be cut by the function itself.
        const auto result =
            runAs(Actor::Anon, "select id, title, score from public.search_teardowns($1, 8)", {},
                  {std::string(c.query)});
        // Stops the whole test, not just this case: without a result the comparisons below would
        // only repeat the same failure.
        ASSERT_TRUE(result.ok()) << result.error;
        // The index does not get the raw query but the part the search service would read. The
        // long cases are 201 bytes each (64 * 3 + 9 and 61 * 3 + 18), and the cut counts bytes, so
        // it can fall inside a two-byte letter. For shorter queries substr returns the full text.
        const auto expected = serverIndex().search(
            std::string_view(c.query).substr(0, SearchService::kMaxQueryBytes), 8);
        EXPECT_EQ(idsAndTitles(result), idsAndTitles(expected));
        // Scores are compared only as far as both lists reach, since a difference in length is
        // already reported above. They arrive as text and come from two separate floating point
        // calculations, hence the tolerance instead of equality.
        for (size_t i = 0; i < std::min(result.rows.size(), expected.size()); ++i)
            EXPECT_NEAR(std::stod(result.rows[i][2].value_or("0")), expected[i].score, 1e-6);
    }
}

// On a library of thousands of guides the rarer paths of the ranking come into play: common work
// words left out of the candidates, more prefix matches than are kept, many typo candidates.
TEST(SearchFunctionLargeLibrary, RanksAsTheServerDoes)
{
    // Uses a database of its own, so the many added guides cannot change the rankings the other
    // tests expect.
    const auto project = createProjectDatabase("project_large_library");
    ASSERT_TRUE(project.error.empty()) << project.error;
    PgSession db(project.url);
    ASSERT_TRUE(db.connected()) << db.connectionError();
    const auto records = syntheticLibrary(2000, 1000);
    // The synthetic guides come on top of the seed that createProjectDatabase has already loaded.
    const auto added = db.run(seedSql(records));
    ASSERT_TRUE(added.ok()) << added.error;

    // The index must hold exactly the guides the database holds, the sample library and the
    // synthetic records. Leaving out either group would change the candidates and how common each
    // word is, and with them the order.
    std::vector<SearchDocument> docs;
    for (const auto& r : sampleLibrary())
        docs.push_back({r.id, r.title, r.difficulty, r.keywords});
    for (const auto& r : records)
        docs.push_back({r.id, r.title, r.difficulty, r.keywords});
    const SearchIndex index(std::move(docs));

    std::vector<std::string> queries = {
        "iphone 13 pro max battery",
        "galaxy s21 ultra",
        "macbook pro 14 m1 pro",
        "pixle 7",
        "battery",
        "ipho",
        "screen replacement",
        "nord",
        "galaxy",
        "replacement",
        "thermal paste",
        "s8+",
    };
    // Every 97th title: its first words as typed, and with two letters of its longest word
    // swapped.
    for (size_t i = 0; i < records.size(); i += 97) {
        // For 2000 records i runs 0, 97, ... 1940, which picks 21 titles spread over the library.
        std::istringstream words(records[i].title);
        std::string word;
        std::string query;
        std::string longest;
        // The count is tested before the read, so no fourth word is taken; a shorter title just
        // gives a shorter query.
        for (int n = 0; n < 3 && words >> word; ++n) {
            query += (query.empty() ? "" : " ") + word;
            // Strictly longer, so the first of equally long words wins. The find below relies on
            // this: an earlier word that contained the longest one would itself have been chosen,
            // so the first match is the chosen word.
            if (word.size() > longest.size())
                longest = word;
        }
        queries.push_back(query);
        // Letters 2 and 3 are swapped, counting from 0, so "galaxy" becomes "gaalxy". Words under
        // five letters are left alone. Two equal letters, as in "battery", leave the word
        // unchanged, and the query is simply asked twice.
        if (longest.size() >= 5) {
            std::string typo = longest;
            std::swap(typo[2], typo[3]);
            // Changes query in place, so the correctly typed form has to be stored before this
            // line.
            queries.push_back(query.replace(query.find(longest), longest.size(), typo));
        }
    }
    // Counts the queries for which the C++ index finds something. Two empty lists compare as
    // equal, so without this count the test could pass while comparing nothing. With 12 fixed
    // queries and 42 from titles, the check at the end needs more than 40 answers.
    size_t answered = 0;
    for (const auto& query : queries) {
        SCOPED_TRACE(query);
        const auto result =
            db.run("select id, title, score from public.search_teardowns($1, 8)", {query});
        ASSERT_TRUE(result.ok()) << result.error;
        const auto expected = index.search(query, 8);
        answered += expected.empty() ? 0 : 1;
        EXPECT_EQ(idsAndTitles(result), idsAndTitles(expected));
        for (size_t i = 0; i < std::min(result.rows.size(), expected.size()); ++i)
            EXPECT_NEAR(std::stod(result.rows[i][2].value_or("0")), expected[i].score, 1e-6);
    }
    // Most of the queries find guides, so the comparison is about rankings, not empty lists.
    EXPECT_GT(answered, queries.size() * 3 / 4);
}

// The parameters as the remote procedure call receives them: null, out of range, or left out.
TEST_F(SearchFunction, ResultCount)
{
    // The call is SQL text placed after "from", because a bound parameter can be null but cannot
    // be left out or passed by name.
    struct Case {
        const char* name;
        std::string call;
        // The limit to ask of the C++ index, already brought into range: 1000 in the call stands
        // beside 50 here, and a null count beside the default of 8.
        size_t serverMax; // 0: no rows
    };
    const Case cases[] = {
        {"default", "public.search_teardowns(q => 'battery')", 8},
        {"null count", "public.search_teardowns('battery', null)", 8},
        {"fewer", "public.search_teardowns('battery', 3)", 3},
        {"at most fifty", "public.search_teardowns('battery', 1000)", 50},
        {"zero", "public.search_teardowns('battery', 0)", 0},
        {"negative", "public.search_teardowns('battery', -4)", 0},
        {"null query", "public.search_teardowns(null, 8)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runAs(Actor::Owner, "select id, title from " + c.call);
        ASSERT_TRUE(result.ok()) << result.error;
        // A zero here skips the index and expects no rows, which covers the zero and negative
        // counts as well as the null query. The other cases all search for "battery", so that word
        // can be fixed here.
        const auto expected = c.serverMax == 0 ? std::vector<SearchHit>{}
                                               : serverIndex().search("battery", c.serverMax);
        EXPECT_EQ(idsAndTitles(result), idsAndTitles(expected));
    }
}

// A guide the service role adds, changes or removes is found, found by its new title, or gone.
TEST_F(SearchFunction, FollowsChangesToTheLibrary)
{
    // The title and keyword are made-up words and the id is one the library must not use. A hit
    // for them can then only come from this guide, and no hit means it is really gone.
    const std::string add = "insert into public.teardowns (id, title, difficulty, content_json, "
                            "keywords) values (900, 'Zorblax Q7 Battery Replacement', 'Easy', "
                            "'{}', 'vortex');";
    // One change and the search that follows it. Each change starts with the insert, so a case
    // depends on no other case having run before it.
    struct Case {
        const char* name;
        std::string change;
        const char* query;
        const char* first; // empty: no result
    };
    const Case cases[] = {
        {"added", add, "zorblax q7", "Zorblax Q7 Battery Replacement"},
        {"found by its keywords", add, "vortex", "Zorblax Q7 Battery Replacement"},
        {"retitled",
         add + "update public.teardowns set title = 'Zorblax Q8 Fan Cleaning' where id = 900;",
         "zorblax q8", "Zorblax Q8 Fan Cleaning"},
        {"old title forgotten",
         add + "update public.teardowns set title = 'Zorblax Q8 Fan Cleaning' where id = 900;",
         "zorblax q7", ""},
        {"renumbered", add + "update public.teardowns set id = 901 where id = 900;", "zorblax q7",
         "Zorblax Q7 Battery Replacement"},
        {"removed", add + "delete from public.teardowns where id = 900;", "zorblax", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The change goes in with the query and runs ahead of it. Guide 900 is inserted anew in
        // every call, also in the count below, so the test relies on runAs keeping no changes from
        // one call to the next.
        const auto result = runAs(Actor::Anon, "select title from public.search_teardowns($1, 8)",
                                  c.change, {std::string(c.query)});
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.scalar(), c.first);
        // The word counts stay those of the guides' words.
        const auto drift = runAs(Actor::Anon,
                                 "select count(*) from (select word, count(*) as n from "
                                 "teardown_search.doc_words group by word) d full join "
                                 "teardown_search.vocab v using (word) where d.n is distinct "
                                 "from v.postings",
                                 c.change);
        // The full join keeps words that only one table has, and "is distinct from" treats the
        // missing count as a difference. A word therefore counts as drift when its number is
        // wrong, when it is absent from vocab, and also when vocab still lists it after its last
        // guide has gone, even with zero postings.
        EXPECT_EQ(drift.scalar(), "0") << drift.error;
    }
}

// Stable, so the API may answer it to a GET and in a read-only transaction; with the caller's
// rights, so it shows no row the caller could not read.
TEST_F(SearchFunction, IsAReadOnlyFunctionWithTheCallersRights)
{
    // The cast to regproc fails when the name is unknown or has several overloads, so this also
    // proves that there is exactly one such function.
    const auto result = db_->run("select provolatile, prosecdef, pg_get_function_result(oid), "
                                 "pg_get_function_arguments(oid) from pg_proc "
                                 "where oid = 'public.search_teardowns'::regproc");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.rows.size(), 1u);
    // "s" is PostgreSQL's mark for a stable function; the "f" below means it is not security
    // definer.
    EXPECT_EQ(result.rows[0][0], "s");
    EXPECT_EQ(result.rows[0][1], "f");
    // Pins the column names and types as well as the parameter names below, because callers use
    // them by name: renaming one breaks them even if the ranking stays the same.
    EXPECT_EQ(result.rows[0][2],
              "TABLE(id bigint, title text, difficulty text, score double precision)");
    EXPECT_EQ(result.rows[0][3], "q text, max_results integer DEFAULT 8");
    // In a read-only transaction PostgreSQL rejects writes to ordinary tables, so a function that
    // stored anything there on the way would fail here whatever its volatility mark says.
    const auto readOnly = runAs(Actor::Anon, "set transaction read only; select count(*) from "
                                             "public.search_teardowns('pixel 8', 8)");
    EXPECT_TRUE(readOnly.ok()) << readOnly.error;
    // One guide fits "pixel 8" and the limit is 8, so the count comes from the match and not from
    // the limit.
    EXPECT_EQ(readOnly.scalar(), "1");
}

// The word tables of the search are the server's: each word has the kind the server gives it,
// each shorthand the same expansion.
TEST_F(SearchFunction, WordTablesAreTheServers)
{
    const auto kinds = db_->run("select word, kind from teardown_search.word_kinds");
    ASSERT_TRUE(kinds.ok()) << kinds.error;
    // An empty table would pass the loop below without a single comparison.
    EXPECT_FALSE(kinds.rows.empty());
    for (const auto& row : kinds.rows) {
        const std::string word = row[0].value_or("");
        const std::string kind = row[1].value_or("");
        SCOPED_TRACE(word);
        const auto server = wordKind(word);
        // The last branch takes in whatever kind is not one of the three named, so such a word
        // must be stored as "other" in the table.
        EXPECT_EQ(kind, server == WordKind::Filler    ? "filler"
                        : server == WordKind::Repair  ? "repair"
                        : server == WordKind::Variant ? "variant"
                                                      : "other");
    }
    const auto aliases = db_->run("select word, expansion from teardown_search.aliases");
    ASSERT_TRUE(aliases.ok()) << aliases.error;
    EXPECT_FALSE(aliases.rows.empty());
    for (const auto& row : aliases.rows) {
        SCOPED_TRACE(row[0].value_or(""));
        // A shorthand given as the whole query must expand to exactly the stored text, with no
        // extra spaces or words.
        EXPECT_EQ(expandSearchAliases(row[0].value_or("")), row[1].value_or(""));
    }
}

// Words of titles as the server reads them, including the edges of its rules.
TEST_F(SearchFunction, DeviceWordsAsTheServerReadsThem)
{
    // To add a text with \x escapes, note that an escape runs on while hex digits follow. It ends
    // before the "s" and "P" used here, but would swallow the letters of a word such as "battery";
    // split the literal there.
    const char* texts[] = {
        "Galaxy S21",
        "WH-1000XM4",
        "OnePlus 8T",
        "Galaxy S8+",
        "+ alone",
        "iPad Pro 12.9\"",
        "iPad 9th Generation",
        "GoPro HERO9 Black",
        "13-inch",
        "13inch",
        "iPhone's",
        "Ärzte-GERÄT Ü3",
        "Смартфон XIAOMI",
        "iPhone\xe2\x80\x99s\xe2\x84\xa2 \xc2\xabPro\xc2\xbb",
        "1.5 .5 5. a.b 1..2",
        "x'y 'z",
        "hero9 10th 1st 21st2",
    };
    for (const char* text : texts) {
        // Both modes run on every text, since they can differ where letters and digits touch, as
        // in "HERO9" or "13inch".
        for (const bool splitGlued : {true, false}) {
            SCOPED_TRACE(std::string(text) + (splitGlued ? " (split)" : ""));
            // Parameters are sent as text, so the flag travels as "true" or "false" and is cast in
            // SQL.
            const auto result = db_->run(
                "select array_to_string(teardown_search.device_words($1, $2::boolean), '|')",
                {std::string(text), std::string(splitGlued ? "true" : "false")});
            ASSERT_TRUE(result.ok()) << result.error;
            // Joined like array_to_string does it, so a text without words gives an empty string.
            // The bar makes word limits visible: "hero|9" and "hero9" do not compare as equal.
            std::string expected;
            for (const auto& w : deviceWords(text, splitGlued))
                expected += (expected.empty() ? "" : "|") + w;
            EXPECT_EQ(result.scalar(), expected);
        }
    }
}

} // namespace
} // namespace torv::backend::test
