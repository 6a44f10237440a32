// libFuzzer target: any query string against any table. Parsing may refuse with an ApiError; a
// query it accepts must run as SQL without a database error (identifiers are whitelisted, values
// bound).
#include "db/database.h"
#include "db/migrations.h"
#include "domain/api_error.h"
#include "domain/postgrest_query.h"
#include "repo/row_repository.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace torv::backend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Database* db = [] {
        auto* d = new Database(":memory:", 1);
        d->with([](Connection& c) { applyMigrations(c); });
        return d;
    }();
    static RowRepository rows(*db);
    if (size == 0)
        return 0;
    const auto& tables = allTables();
    const TableDef& table = tables[data[0] % tables.size()];
    const std::string query(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const ParsedQuery parsed = parsePostgrestQuery(table, decodeQueryString(query));
        rows.select(table, parsed,
                    table.ownerColumn ? std::optional<std::string>("user-1") : std::nullopt);
    } catch (const ApiError&) {
    } catch (const DbError&) {
        std::abort(); // a parsed query must always be valid SQL
    }
    return 0;
}
