#include "db/migrations.h"

#include "db/database.h"
#include "db/migration_scripts.h"
#include "util/case_fold.h"
#include "util/text.h"
#include "util/time_format.h"

#include <set>
#include <string>
#include <string_view>

namespace torv::backend {

namespace {

// ILIKE on PostgreSQL folds case as the server does: the migration that defines fold_case() leaves
// its two letter lists to be filled in from the server's own table.
std::string withCaseFoldPairs(std::string_view script)
{
    std::string sql(script);
    const auto pairs = caseFoldPairs();
    replaceAll(sql, "{{case_fold_from}}", pairs.from);
    replaceAll(sql, "{{case_fold_to}}", pairs.to);
    return sql;
}

// Any fixed number; every server of the deployment takes the same lock.
constexpr std::int64_t kMigrationLock = 0x746f7276;

// Each migration runs unless its own version is recorded, so one taken back (by hand, or by a
// test) runs again without the later ones.
std::set<std::int64_t> appliedVersions(Connection& connection)
{
    std::set<std::int64_t> versions;
    for (const auto& row : connection.query("SELECT version FROM schema_migrations"))
        versions.insert(std::get<std::int64_t>(row.at(0)));
    return versions;
}

void applySqliteMigrations(Connection& connection)
{
    connection.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY "
                          "KEY, applied_at TEXT NOT NULL)");
    const auto applied = appliedVersions(connection);
    for (const auto& migration : sqliteMigrationScripts()) {
        if (applied.contains(migration.version))
            continue;
        connection.transaction([&] {
            connection.execScript(std::string(migration.sql));
            connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                               {static_cast<std::int64_t>(migration.version), nowIsoTimestamp()});
        });
    }
}

// One transaction under a transaction-scoped advisory lock: servers starting together wait for
// the first, then find nothing left to do.
void applyPostgresMigrations(Connection& connection)
{
    connection.transaction([&] {
        connection.query("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
        connection.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT "
                              "PRIMARY KEY, applied_at TEXT NOT NULL)");
        const auto applied = appliedVersions(connection);
        for (const auto& migration : postgresMigrationScripts()) {
            if (applied.contains(migration.version))
                continue;
            connection.execScript(withCaseFoldPairs(migration.sql));
            connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                               {static_cast<std::int64_t>(migration.version), nowIsoTimestamp()});
        }
    });
}

} // namespace

int latestSchemaVersion(const Connection& connection)
{
    return connection.dialect().engine == SqlDialect::Engine::Postgres
               ? postgresMigrationScripts().back().version
               : sqliteMigrationScripts().back().version;
}

void applyMigrations(Connection& connection)
{
    if (connection.dialect().engine == SqlDialect::Engine::Postgres)
        applyPostgresMigrations(connection);
    else
        applySqliteMigrations(connection);
}

} // namespace torv::backend
