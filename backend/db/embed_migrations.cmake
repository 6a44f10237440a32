# Turns the numbered migration files of each dialect (migrations/<dialect>/NNNN_<what>.sql) into a
# C++ translation unit holding their texts in version order, so the server needs no files beside
# its binary. Stops the build when the numbers are not 1, 2, 3, ... or the dialects disagree on
# them: a migration written for one database only is almost always one forgotten for the other.
#   cmake -DMIGRATIONS_DIR=<dir> -DOUTPUT=<file.cpp> -P embed_migrations.cmake
set(delimiter "torv_sql")
set(tables "")
set(first_versions "")
foreach(dialect sqlite postgres)
  file(GLOB files RELATIVE ${MIGRATIONS_DIR}/${dialect} ${MIGRATIONS_DIR}/${dialect}/*.sql)
  list(SORT files)
  set(rows "")
  set(versions "")
  set(expected 1)
  foreach(name IN LISTS files)
    if(NOT name MATCHES "^([0-9][0-9][0-9][0-9])_[a-z0-9_]+\\.sql$")
      message(FATAL_ERROR "migrations/${dialect}/${name}: the name must be NNNN_<what>.sql")
    endif()
    math(EXPR version "${CMAKE_MATCH_1}")
    if(NOT version EQUAL expected)
      message(FATAL_ERROR
        "migrations/${dialect}/${name}: version ${expected} comes next (one file per version)")
    endif()
    math(EXPR expected "${expected} + 1")
    list(APPEND versions ${version})
    file(READ ${MIGRATIONS_DIR}/${dialect}/${name} sql)
    string(FIND "${sql}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "migrations/${dialect}/${name} holds )${delimiter}\"")
    endif()
    string(APPEND rows "    {${version}, \"${name}\", R\"${delimiter}(${sql})${delimiter}\"},\n")
  endforeach()
  if(NOT versions)
    message(FATAL_ERROR "migrations/${dialect}/ holds no migration")
  endif()
  if(dialect STREQUAL "sqlite")
    set(first_versions "${versions}")
  elseif(NOT versions STREQUAL first_versions)
    string(REPLACE ";" ", " versions "${versions}")
    string(REPLACE ";" ", " first_versions "${first_versions}")
    message(FATAL_ERROR
      "migrations/postgres/ has versions ${versions}, migrations/sqlite/ has ${first_versions}")
  endif()
  string(APPEND tables "constexpr MigrationScript k_${dialect}[] = {\n${rows}};\n\n")
endforeach()

file(WRITE ${OUTPUT} "// Generated from backend/db/migrations/ by embed_migrations.cmake; do not edit.
#include \"db/migration_scripts.h\"

namespace torv::backend {

namespace {

${tables}} // namespace

std::span<const MigrationScript> sqliteMigrationScripts() { return k_sqlite; }
std::span<const MigrationScript> postgresMigrationScripts() { return k_postgres; }

} // namespace torv::backend
")
