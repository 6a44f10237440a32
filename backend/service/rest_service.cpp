#include "service/rest_service.h"

#include "domain/api_error.h"

#include <cmath>

namespace torv::backend {

namespace {

ApiError permissionDenied(const TableDef& table, const Caller& caller)
{
    return restError(caller.role == Caller::Role::Anon ? 401 : 403, "42501",
                     "permission denied for table " + table.name);
}

ApiError policyViolation(const TableDef& table)
{
    return restError(403, "42501",
                     "new row violates row-level security policy for table \"" + table.name + "\"");
}

DbValue jsonToColumnValue(const TableDef& table, const ColumnDef& column,
                          const nlohmann::json& value)
{
    if (value.is_null()) {
        if (!column.nullable) {
            throw restError(400, "23502",
                            "null value in column \"" + column.name + "\" of relation \"" +
                                table.name + "\" violates not-null constraint");
        }
        return nullptr;
    }
    switch (column.type) {
    case ColumnType::Integer:
        if (value.is_number_integer())
            return value.get<std::int64_t>();
        if (value.is_number_float()) {
            const double d = value.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
                return static_cast<std::int64_t>(d);
        }
        throw restError(400, "22P02", "invalid input syntax for type bigint: " + value.dump());
    case ColumnType::Text:
        if (value.is_string())
            return value.get<std::string>();
        throw restError(400, "22P02", "invalid input syntax for type text: " + value.dump(),
                        nullptr, "Column \"" + column.name + "\" takes a JSON string.");
    case ColumnType::Json:
    case ColumnType::Timestamp: break;
    }
    throw restError(400, "428C9", "column \"" + column.name + "\" can only be updated to DEFAULT");
}

} // namespace

void requireSingleRow(const RowSet& rows)
{
    if (rows.rows.size() != 1) {
        throw restError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        "The result contains " + std::to_string(rows.rows.size()) + " rows");
    }
}

const TableDef& RestService::requireTable(const std::string& name) const
{
    const TableDef* table = findTable(name);
    if (table == nullptr) {
        throw restError(404, "42P01", "relation \"public." + name + "\" does not exist", nullptr,
                        "Check the table name.");
    }
    return *table;
}

void RestService::requireWriteAccess(const TableDef& table, const Caller& caller) const
{
    if (caller.role == Caller::Role::ServiceRole)
        return;
    if (!table.clientCanWrite || !caller.isUser())
        throw permissionDenied(table, caller);
}

Assignments RestService::readAssignments(const TableDef& table, const nlohmann::json& object,
                                         bool forInsert, const Caller& caller)
{
    if (!object.is_object()) {
        throw restError(400, "PGRST102", "Empty or invalid json", nullptr,
                        "Send a JSON object or an array of objects.");
    }
    Assignments out;
    bool ownerGiven = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const ColumnDef* column = table.find(it.key());
        if (column == nullptr) {
            throw restError(400, "PGRST204",
                            "Could not find the '" + it.key() + "' column of '" + table.name +
                                "' in the schema cache");
        }
        if (!column->clientWritable) {
            throw restError(
                400, "428C9",
                forInsert ? "cannot insert a non-DEFAULT value into column \"" + column->name + "\""
                          : "column \"" + column->name + "\" can only be updated to DEFAULT",
                "Column \"" + column->name + "\" is assigned by the server.");
        }
        DbValue value = jsonToColumnValue(table, *column, it.value());
        if (table.ownerColumn && column->name == *table.ownerColumn &&
            caller.role != Caller::Role::ServiceRole) {
            ownerGiven = true;
            const auto* owner = std::get_if<std::string>(&value);
            if (owner == nullptr || *owner != caller.userId)
                throw policyViolation(table);
        }
        // A message may only join a session of the same user.
        if (table.name == "chat_messages" && column->name == "session_id" &&
            caller.role != Caller::Role::ServiceRole) {
            if (!rows_.ownsRow(*findTable("chat_sessions"), value, caller.userId))
                throw policyViolation(table);
        }
        out.emplace_back(column, std::move(value));
    }
    if (forInsert && table.ownerColumn && !ownerGiven && caller.isUser()) {
        out.emplace_back(table.find(*table.ownerColumn), caller.userId);
    }
    return out;
}

RowSet RestService::read(const std::string& tableName, const QueryParams& params,
                         const Caller& caller)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    if (table.ownerColumn && caller.role != Caller::Role::ServiceRole) {
        if (!caller.isUser())
            return RowSet{query.select, {}};
        return rows_.select(table, query, caller.userId);
    }
    return rows_.select(table, query, std::nullopt);
}

RowSet RestService::insert(const std::string& tableName, const QueryParams& params,
                           const nlohmann::json& body, const Caller& caller, WriteOptions options)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    if (!query.filters.empty()) {
        throw restError(400, "PGRST100", "\"failed to parse filter\"",
                        "filters are not allowed on an insert");
    }
    requireWriteAccess(table, caller);
    std::vector<Assignments> rows;
    if (body.is_array()) {
        if (body.empty())
            return RowSet{query.select, {}};
        if (body.size() > kMaxInsertRows) {
            throw restError(400, "PGRST102", "Too many rows in one insert",
                            "At most 100 rows per request.");
        }
        for (const auto& item : body)
            rows.push_back(readAssignments(table, item, true, caller));
    } else {
        rows.push_back(readAssignments(table, body, true, caller));
    }
    const auto returning = options.returnRows ? query.select : std::vector<const ColumnDef*>{};
    RowSetCheck check;
    if (options.singular) {
        check = [&](const RowSet&) {
            if (rows.size() != 1)
                requireSingleRow(RowSet{returning, std::vector<DbRow>(rows.size())});
        };
    }
    return rows_.insert(table, rows, returning, check);
}

RowSet RestService::update(const std::string& tableName, const QueryParams& params,
                           const nlohmann::json& body, const Caller& caller, WriteOptions options)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    requireWriteAccess(table, caller);
    const Assignments values = readAssignments(table, body, false, caller);
    if (values.empty()) {
        if (options.singular)
            requireSingleRow(RowSet{});
        return RowSet{query.select, {}};
    }
    const auto owner =
        caller.role == Caller::Role::ServiceRole ? std::nullopt : std::optional(caller.userId);
    // The id column is always read back so that a singular request can count the rows it touched.
    auto returning = options.returnRows ? query.select : std::vector<const ColumnDef*>{};
    if (options.singular && returning.empty())
        returning.push_back(&table.columns.front());
    RowSetCheck check;
    if (options.singular)
        check = [](const RowSet& set) { requireSingleRow(set); };
    auto result = rows_.update(table, query, owner, values, returning, check);
    if (!options.returnRows)
        result.rows.clear();
    return result;
}

RowSet RestService::remove(const std::string& tableName, const QueryParams& params,
                           const Caller& caller, WriteOptions options)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    requireWriteAccess(table, caller);
    const auto owner =
        caller.role == Caller::Role::ServiceRole ? std::nullopt : std::optional(caller.userId);
    auto returning = options.returnRows ? query.select : std::vector<const ColumnDef*>{};
    if (options.singular && returning.empty())
        returning.push_back(&table.columns.front());
    RowSetCheck check;
    if (options.singular)
        check = [](const RowSet& set) { requireSingleRow(set); };
    auto result = rows_.remove(table, query, owner, returning, check);
    if (!options.returnRows)
        result.rows.clear();
    return result;
}

} // namespace torv::backend
