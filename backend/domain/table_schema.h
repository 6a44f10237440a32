#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

enum class ColumnType { Integer, Text, Json, Timestamp };

struct ColumnDef {
    std::string name;
    ColumnType type;
    bool nullable;
    bool clientWritable; // false: assigned by the server (ids, timestamps)
};

// The tables the REST layer exposes, with the rules that stand in for row-level security.
struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::optional<std::string> ownerColumn; // rows visible and writable only to this user id
    bool anonCanRead = false;
    bool clientCanWrite = false;
    enum class IdKind { ServerUuid, AutoInteger } idKind = IdKind::AutoInteger;

    const ColumnDef* find(std::string_view column) const;
};

const TableDef* findTable(std::string_view name);
const std::vector<TableDef>& allTables();

} // namespace torv::backend
