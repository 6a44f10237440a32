#pragma once
#include <span>
#include <string_view>

namespace torv::backend {

// One migration of a dialect as written in db/migrations/<dialect>/<version>_<what>.sql.
struct MigrationScript {
    int version;
    std::string_view file;
    std::string_view sql;
};

// Each dialect's migrations in version order (1, 2, 3, ...), embedded at build time; both dialects
// have the same versions.
std::span<const MigrationScript> sqliteMigrationScripts();
std::span<const MigrationScript> postgresMigrationScripts();

} // namespace torv::backend
