/*
 * Builds SQL text and its bound parameters side by side for the tables of the schema, then runs
 * them on a connection from the database. The owner's term and the filters become one WHERE
 * clause, shared by select, update and remove. Parameters are bound by position, so each must be
 * pushed in the order of its placeholder in the text. Writes run in a transaction where the
 * caller's check sees the rows before the commit. Inserts go row by row and may carry a conflict
 * clause.
 */
#include "repo/row_repository.h"

#include "util/crypto.h"
#include "util/time_format.h"

namespace torv::backend {

namespace {

// The name goes in as it is, so callers pass only names from the table definitions or fixed ones.
std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

std::string columnList(const std::vector<const ColumnDef*>& columns)
{
    std::string out;
    for (const auto* c : columns) {
        if (!out.empty())
            out += ", ";
        out += quoted(c->name);
    }
    return out;
}

// Pushes the filter's values in the order of the placeholders it writes. The comparisons need
// exactly one value and IsNull needs none; any other number would shift the parameters of later
// terms.
std::string filterTerm(const Filter& f, std::vector<DbValue>& params)
{
    const std::string col = quoted(f.column->name);
    std::string term;
    switch (f.op) {
    case FilterOp::Eq: term = col + " = ?"; break;
    case FilterOp::Neq: term = col + " <> ?"; break;
    case FilterOp::Gt: term = col + " > ?"; break;
    case FilterOp::Gte: term = col + " >= ?"; break;
    case FilterOp::Lt: term = col + " < ?"; break;
    case FilterOp::Lte: term = col + " <= ?"; break;
    // Both sides are folded, so case does not matter; a backslash in the pattern makes a following
    // % or _ literal.
    case FilterOp::Ilike: term = "fold_case(" + col + ") LIKE fold_case(?) ESCAPE '\\'"; break;
    case FilterOp::IsNull: term = col + " IS NULL"; break;
    case FilterOp::In:
        if (f.values.empty()) {
            // An empty list matches no row, and PostgreSQL does not accept "IN ()". Negated, it
            // becomes NOT (FALSE) and lets every row through.
            term = "FALSE";
        } else {
            term = col + " IN (";
            for (size_t i = 0; i < f.values.size(); ++i)
                term += i == 0 ? "?" : ", ?";
            term += ")";
        }
        break;
    }
    params.insert(params.end(), f.values.begin(), f.values.end());
    // A comparison with a NULL column is neither true nor false, and NOT leaves it so: a negated
    // Eq still skips rows where the column is NULL.
    return f.negated ? "NOT (" + term + ")" : term;
}

// A logic tree in parentheses; its parameters follow the order of its terms in the text.
std::string groupTerm(const FilterGroup& group, std::vector<DbValue>& params)
{
    std::string joined;
    const char* joint = group.any ? " OR " : " AND ";
    for (const auto& f : group.filters)
        joined += (joined.empty() ? "" : joint) + filterTerm(f, params);
    for (const auto& g : group.groups)
        joined += (joined.empty() ? "" : joint) + groupTerm(g, params);
    // An empty OR is false and an empty AND is true, so an empty group keeps its logical meaning
    // and the SQL stays valid.
    if (joined.empty())
        joined = group.any ? "FALSE" : "TRUE";
    return (group.negated ? "NOT (" : "(") + joined + ")";
}

// Appends to parameters that may already hold values, such as those of an UPDATE's SET list, so it
// must be called once the text before the WHERE is complete. With no terms it adds nothing and the
// statement covers every row.
void appendWhere(std::string& sql, std::vector<DbValue>& params, const TableDef& table,
                 const ParsedQuery& query, const std::optional<std::string>& ownerId)
{
    std::vector<std::string> terms;
    // A table without an owner column ignores ownerId, so its rows are not limited to an owner.
    if (ownerId && table.ownerColumn) {
        terms.push_back(quoted(*table.ownerColumn) + " = ?");
        params.emplace_back(*ownerId);
    }
    for (const auto& f : query.filters)
        terms.push_back(filterTerm(f, params));
    // The owner's term stays outside every group: an OR can only widen the caller's own rows.
    for (const auto& g : query.groups)
        terms.push_back(groupTerm(g, params));
    for (size_t i = 0; i < terms.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + terms[i];
}

RowSet collect(Connection& c, const std::string& sql, const std::vector<DbValue>& params,
               const std::vector<const ColumnDef*>& columns)
{
    RowSet set{columns, {}};
    // Without columns the statement returns no rows to read, so it is only executed and the set
    // stays empty.
    if (columns.empty()) {
        c.execute(sql, params);
        return set;
    }
    set.rows = c.query(sql, params);
    return set;
}

} // namespace

RowPage RowRepository::select(const TableDef& table, const ParsedQuery& query,
                              const std::optional<std::string>& ownerId, bool countTotal)
{
    // Built once for two statements: the page query adds its limit and offset to a copy of the
    // parameters, while the count uses them unchanged.
    std::string where;
    std::vector<DbValue> whereParams;
    appendWhere(where, whereParams, table, query, ownerId);

    std::string sql = "SELECT " + columnList(query.select) + " FROM " + quoted(table.name) + where;
    for (size_t i = 0; i < query.order.size(); ++i) {
        const auto& o = query.order[i];
        // PostgreSQL's default: NULL sorts as the largest value.
        const bool nullsFirst = o.nullsFirst.value_or(o.descending);
        // The place of NULLs is always spelled out, so the order does not depend on the database's
        // own default. A descending column with no choice given becomes DESC NULLS FIRST.
        sql += (i == 0 ? " ORDER BY " : ", ") + quoted(o.column->name) +
               (o.descending ? " DESC" : " ASC") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }
    sql += " LIMIT ? OFFSET ?";
    std::vector<DbValue> params = whereParams;
    // The limit is pushed before the offset, as in the text; a query without a limit still stops
    // at kMaxRows.
    params.emplace_back(query.limit.value_or(kMaxRows));
    params.emplace_back(query.offset.value_or(0));

    RowPage page{.offset = query.offset.value_or(0)};
    if (!countTotal) {
        page.rows = db_.with([&](Connection& c) { return collect(c, sql, params, query.select); });
        return page;
    }
    const std::string countSql = "SELECT COUNT(*) FROM " + quoted(table.name) + where;
    db_.with([&](Connection& c) {
        // One snapshot, so the total and the page agree even while others write.
        c.readTransaction([&] {
            page.rows = collect(c, sql, params, query.select);
            page.total = std::get<std::int64_t>(c.query(countSql, whereParams).at(0).at(0));
        });
    });
    return page;
}

namespace {

// " ON CONFLICT ..." for an upsert; the WHERE of a merge takes the owner as its parameter.
std::string conflictClause(const TableDef& table, const std::vector<std::string>& names,
                           const ConflictRule& conflict, std::vector<DbValue>& params)
{
    // The key is read only after this point, so a plain insert may leave it null.
    if (conflict.action == ConflictRule::Action::Fail)
        return {};
    const std::string key = quoted(conflict.key->name);
    if (conflict.action == ConflictRule::Action::Ignore)
        return " ON CONFLICT (" + key + ") DO NOTHING";
    std::string set;
    for (const auto& name : names) {
        // The key stays, and so do the owner and the time the row was made.
        if (name == conflict.key->name || name == "created_at" ||
            (table.ownerColumn && name == *table.ownerColumn))
            continue;
        // With the names id, title and updated_at and the key id, this gives "title" =
        // excluded."title", "updated_at" = excluded."updated_at".
        set += (set.empty() ? "" : ", ") + quoted(name) + " = excluded." + quoted(name);
    }
    // DO UPDATE needs at least one assignment. Setting the key to itself changes no value but
    // still counts as an update, so RETURNING yields the row, which DO NOTHING would not.
    if (set.empty())
        set = key + " = excluded." + key;
    std::string sql = " ON CONFLICT (" + key + ") DO UPDATE SET " + set;
    // A row of another owner fails this condition and is neither changed nor returned, which is
    // how insert notices it. The parameter comes last because its placeholder follows those of
    // VALUES.
    if (conflict.ownerId && table.ownerColumn) {
        sql += " WHERE " + quoted(table.name) + "." + quoted(*table.ownerColumn) + " = ?";
        params.emplace_back(*conflict.ownerId);
    }
    return sql;
}

} // namespace

RowSet RowRepository::insert(const TableDef& table, const std::vector<Assignments>& rows,
                             const std::vector<const ColumnDef*>& returning,
                             const RowSetCheck& check, const ConflictRule& conflict)
{
    // A merge that changed nothing tells of a row it may not touch: the key is read back to see.
    const bool merges = conflict.action == ConflictRule::Action::Merge;
    const std::vector<const ColumnDef*> readBack =
        merges && returning.empty() ? std::vector<const ColumnDef*>{conflict.key} : returning;
    return db_.with([&](Connection& c) {
        // All rows share one transaction, so a failure on any of them undoes the ones before it.
        return c.transaction([&] {
            RowSet all{returning, {}};
            for (const auto& assignments : rows) {
                std::vector<std::string> names;
                std::string marks;
                std::vector<DbValue> params;
                auto add = [&](const std::string& name, DbValue value) {
                    names.push_back(name);
                    marks += marks.empty() ? "?" : ", ?";
                    params.push_back(std::move(value));
                };
                // Taken once per row, so created_at and updated_at are equal on a new row.
                const std::string now = nowIsoTimestamp();
                if (table.idKind == TableDef::IdKind::ServerUuid)
                    add("id", uuidV4());
                for (const auto& [column, value] : assignments)
                    add(column->name, value);
                if (table.find("created_at"))
                    add("created_at", now);
                if (table.find("updated_at"))
                    add("updated_at", now);
                std::string list;
                for (const auto& name : names)
                    list += (list.empty() ? "" : ", ") + quoted(name);
                std::string sql = "INSERT INTO " + quoted(table.name) + " (" + list + ") VALUES (" +
                                  marks + ")" + conflictClause(table, names, conflict, params);
                if (!readBack.empty())
                    sql += " RETURNING " + columnList(readBack);
                auto set = collect(c, sql, params, readBack);
                // A merge returns its row whether it inserted or updated, so an empty result means
                // the owner condition stopped it. The callback's throw then rolls back the whole
                // insert.
                if (merges && set.rows.empty() && conflict.refuseForeignRow)
                    conflict.refuseForeignRow();
                // A key read back only for the test above is not handed to the caller.
                if (returning.empty())
                    continue;
                for (auto& r : set.rows)
                    all.rows.push_back(std::move(r));
            }
            // Runs once over the rows of all inserts. If no columns were asked for, it sees an
            // empty set; ignored conflicts add no row either.
            if (check)
                check(all);
            return all;
        });
    });
}

// Runs an UPDATE or DELETE in its own transaction, reading back the returned columns; the check
// sees them before the commit and rolls the change back by throwing.
RowSet RowRepository::changeRows(std::string sql, const std::vector<DbValue>& params,
                                 const std::vector<const ColumnDef*>& returning,
                                 const RowSetCheck& check)
{
    if (!returning.empty())
        sql += " RETURNING " + columnList(returning);
    return db_.with([&](Connection& c) {
        return c.transaction([&] {
            auto set = collect(c, sql, params, returning);
            if (check)
                check(set);
            return set;
        });
    });
}

RowSet RowRepository::update(const TableDef& table, const ParsedQuery& query,
                             const std::optional<std::string>& ownerId, const Assignments& values,
                             const std::vector<const ColumnDef*>& returning,
                             const RowSetCheck& check)
{
    // The SET list needs at least one assignment, so values may be empty only for a table that has
    // updated_at.
    std::string sql = "UPDATE " + quoted(table.name) + " SET ";
    std::vector<DbValue> params;
    bool first = true;
    for (const auto& [column, value] : values) {
        sql += (first ? "" : ", ") + quoted(column->name) + " = ?";
        params.push_back(value);
        first = false;
    }
    if (table.find("updated_at")) {
        sql += std::string(first ? "" : ", ") + "\"updated_at\" = ?";
        params.emplace_back(nowIsoTimestamp());
    }
    // Comes after the SET values, since the placeholders of the WHERE follow them in the text.
    appendWhere(sql, params, table, query, ownerId);
    return changeRows(sql, params, returning, check);
}

RowSet RowRepository::remove(const TableDef& table, const ParsedQuery& query,
                             const std::optional<std::string>& ownerId,
                             const std::vector<const ColumnDef*>& returning,
                             const RowSetCheck& check)
{
    std::string sql = "DELETE FROM " + quoted(table.name);
    std::vector<DbValue> params;
    appendWhere(sql, params, table, query, ownerId);
    return changeRows(sql, params, returning, check);
}

// Looks the key up in the column "id". A table without an owner column has no owned rows, so the
// answer is false without a query.
bool RowRepository::ownsRow(const TableDef& table, const DbValue& key, const std::string& ownerId)
{
    if (!table.ownerColumn)
        return false;
    const std::string sql = "SELECT 1 FROM " + quoted(table.name) + " WHERE \"id\" = ? AND " +
                            quoted(*table.ownerColumn) + " = ?";
    return db_.with([&](Connection& c) { return !c.query(sql, {key, ownerId}).empty(); });
}

} // namespace torv::backend
