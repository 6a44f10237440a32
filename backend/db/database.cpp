/*
 * Picks the storage by whether url is empty, and supplies the base behaviour: a teardown watcher
 * that ignores its callback.
 */
#include "db/database.h"

#include "db/pg_database.h"
#include "db/sqlite_database.h"

namespace torv::backend {

void Connection::rollbackQuietly() noexcept
{
    // An exception escaping a noexcept function would terminate the process.
    try {
        execScript("ROLLBACK");
    } catch (...) {
    }
}

void Database::watchTeardowns(std::function<void()>) {}

std::unique_ptr<Database> openDatabase(const std::string& url, const std::string& sqlitePath,
                                       std::size_t poolSize)
{
    if (url.empty())
        return std::make_unique<SqliteDatabase>(sqlitePath, poolSize);
    return std::make_unique<PgDatabase>(url, poolSize);
}

} // namespace torv::backend
