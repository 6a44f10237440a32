#pragma once
#include "pg_session.h"

#include <filesystem>
#include <string>
#include <vector>

namespace torv::backend::test {

// The cluster the test runs in (TORV_TEST_DATABASE_URL, set by scripts/pg-cluster run).
std::string clusterUrl();

std::string readTextFile(const std::filesystem::path& path);

// The project's migrations in the order the CLI applies them (by file name).
std::vector<std::filesystem::path> migrationFiles();

// A fresh database named name, holding what a hosted project has before its migrations, then the
// migrations and the seed. Returns its URL; an error text instead when a step fails.
struct ProjectDatabase {
    std::string url;
    std::string error;
};
ProjectDatabase createProjectDatabase(const std::string& name);

} // namespace torv::backend::test
