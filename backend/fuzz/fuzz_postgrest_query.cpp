// libFuzzer target: any query string against any table, read the way a request's target is read.
// Text that is not UTF-8 and queries the parser refuses are written as error answers; a query it
// accepts must run as SQL without a database error (identifiers are whitelisted, values bound),
// except for the refusals the database layer makes on purpose (text with a NUL is 400 22P05): any
// database error the server would answer with a 500 is a fault.
#include "db/migrations.h"
#include "db/sqlite_database.h"
#include "domain/postgrest_query.h"
#include "http/error_mapper.h"
#include "http/http_message.h"
#include "repo/row_repository.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace torv::backend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SqliteDatabase* db = [] {
        auto* d = new SqliteDatabase(":memory:", 1);
        d->with([](Connection& c) { applyMigrations(c); });
        return d;
    }();
    static RowRepository rows(*db);
    if (size == 0)
        return 0;
    const auto& tables = allTables();
    const TableDef& table = tables[data[0] % tables.size()];
    HttpRequest req;
    req.target = "/rest/v1/" + table.name + "?" +
                 std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    parseTarget(req);
    HttpResponse res;
    if (!requestTextIsUtf8(req)) {
        writeError(req, res, invalidTextError(familyForPath(req.path)));
        return 0;
    }
    try {
        const ParsedQuery parsed = parsePostgrestQuery(table, req.params);
        rows.select(table, parsed,
                    table.ownerColumn ? std::optional<std::string>("user-1") : std::nullopt);
    } catch (const DomainError& e) {
        writeError(req, res, mapDomainError(e, ErrorFamily::Rest));
    } catch (const DbError& e) {
        const ApiError answer = mapDbError(e);
        if (answer.status >= 500)
            std::abort(); // a parsed query must always be valid SQL
        writeError(req, res, answer);
    }
    return 0;
}
