/*
 * Builds a test database by running a list of SQL files against it: the platform stub, then the
 * sorted migrations, then the seed. One session to the cluster drops and creates the database, and
 * a second one on the new database runs the files. The first failure after the drop ends the work,
 * and its text comes back with an empty URL.
 */
#include "supabase_test_database.h"

#include "db/pg_database.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace torv::backend::test {

std::string clusterUrl()
{
    const char* url = std::getenv("TORV_TEST_DATABASE_URL");
    return url != nullptr ? url : "";
}

std::string readTextFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> migrationFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TORV_SUPABASE_DIR) / "migrations")) {
        if (entry.path().extension() == ".sql")
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so the sort is what makes the order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

ProjectDatabase createProjectDatabase(const std::string& name)
{
    PgSession admin(clusterUrl());
    if (!admin.connected())
        return {{}, "cannot reach the test cluster: " + admin.connectionError()};
    admin.run("drop database if exists " + name);
    if (const auto created = admin.run("create database " + name); !created.ok())
        return {{}, created.error};

    const std::string url = postgresUrlWithDatabase(clusterUrl(), name);
    PgSession db(url);
    std::vector<std::filesystem::path> scripts{TORV_PLATFORM_STUB};
    const auto migrations = migrationFiles();
    scripts.insert(scripts.end(), migrations.begin(), migrations.end());
    scripts.push_back(std::filesystem::path(TORV_SUPABASE_DIR) / "seed.sql");
    // The newline before the closing semicolon ends a trailing line comment in a script, which
    // would otherwise swallow the commit.
    for (const auto& script : scripts) {
        // Each file in its own transaction, as the CLI applies a migration.
        const auto applied = db.run("begin;\n" + readTextFile(script) + "\n;commit;");
        if (!applied.ok()) {
            db.run("rollback");
            return {{}, script.filename().string() + ": " + applied.error};
        }
    }
    return {url, {}};
}

} // namespace torv::backend::test
