#pragma once
#include "db/database.h"
#include "domain/postgrest_query.h"
#include "domain/table_schema.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torv::backend {

struct RowSet {
    std::vector<const ColumnDef*> columns;
    std::vector<DbRow> rows;
};

// A page of a read and where it starts; total counts every row the filters and the owner let
// through (the page's limit and offset aside), when the caller asked for it.
struct RowPage {
    RowSet rows = {};
    std::int64_t offset = 0;
    std::optional<std::int64_t> total = std::nullopt;
};

using Assignments = std::vector<std::pair<const ColumnDef*, DbValue>>;
// Runs inside the write's transaction; throwing rolls the write back.
using RowSetCheck = std::function<void(const RowSet&)>;

// How an insert meets a row that already holds its key: fail (a plain insert), leave the row as it
// is, or merge the new values into it. A merge changes only rows of ownerId when set; a row of
// someone else under the key calls refuseForeignRow, which throws to roll the insert back.
struct ConflictRule {
    enum class Action { Fail, Ignore, Merge } action = Action::Fail;
    const ColumnDef* key = nullptr;
    std::optional<std::string> ownerId = std::nullopt;
    std::function<void()> refuseForeignRow = {};
};

// SQL for the REST tables. Identifiers come only from the table whitelist, values only as bound
// parameters. ownerId, when set, limits every statement to that owner's rows.
class RowRepository {
public:
    explicit RowRepository(Database& db)
        : db_(db)
    {
    }

    RowPage select(const TableDef& table, const ParsedQuery& query,
                   const std::optional<std::string>& ownerId, bool countTotal = false);
    RowSet insert(const TableDef& table, const std::vector<Assignments>& rows,
                  const std::vector<const ColumnDef*>& returning, const RowSetCheck& check,
                  const ConflictRule& conflict = {});
    RowSet update(const TableDef& table, const ParsedQuery& query,
                  const std::optional<std::string>& ownerId, const Assignments& values,
                  const std::vector<const ColumnDef*>& returning, const RowSetCheck& check);
    RowSet remove(const TableDef& table, const ParsedQuery& query,
                  const std::optional<std::string>& ownerId,
                  const std::vector<const ColumnDef*>& returning, const RowSetCheck& check);
    // True when the row with this key belongs to the owner (used to check references on insert).
    bool ownsRow(const TableDef& table, const DbValue& key, const std::string& ownerId);

private:
    RowSet changeRows(std::string sql, const std::vector<DbValue>& params,
                      const std::vector<const ColumnDef*>& returning, const RowSetCheck& check);

    Database& db_;
};

} // namespace torv::backend
