#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

enum class ColumnType { Integer, Text, Json, Timestamp };

struct ColumnDef {
    std::string name;
    ColumnType type = ColumnType::Text;
    bool nullable = false;
    bool clientWritable = false; // false: assigned by the server (ids, timestamps)
    // A table whose row (by id) this column names: a user may only name a row of their own.
    std::optional<std::string> ownedReference = std::nullopt;
};

// The tables the REST layer exposes, with the rules that stand in for row-level security.
struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    // Rows visible and writable only to the user this column names. Tables without an owner are
    // the shared library: everyone reads them, only the service role writes them.
    std::optional<std::string> ownerColumn = std::nullopt;
    bool clientCanWrite = false;
    enum class IdKind { ServerUuid, AutoInteger } idKind = IdKind::AutoInteger;
    // The one unique key of every exposed table, the one an upsert can meet rows on.
    std::string primaryKey = "id";

    const ColumnDef* find(std::string_view column) const;
};

const TableDef* findTable(std::string_view name);
const std::vector<TableDef>& allTables();

} // namespace torv::backend
