/*
 * Carries out table reads and writes for a caller, applying the ownership and access rules before
 * the row repository is reached. Each public method finds the table, then parses the query against
 * it; the writes go on to check access, and insert and update turn the JSON body into typed column
 * assignments. The repository receives an owner filter that limits the work to the caller's rows,
 * except for the service role, which has none. Refusals are thrown as DomainError. The only member
 * is a reference to the repository, which must outlive the service.
 */
#include "service/rest_service.h"

#include "domain/domain_error.h"
#include "domain/integer_input.h"

namespace torv::backend {

namespace {

using Kind = DomainError::Kind;

// The message is the same for everyone; only the kind tells an anonymous caller, who could sign
// in, from one whose role is not enough.
DomainError permissionDenied(const TableDef& table, const Caller& caller)
{
    return DomainError(caller.role == Caller::Role::Anon ? Kind::NeedsSignIn : Kind::NotPermitted,
                       "permission denied for table " + table.name);
}

DomainError policyViolation(const TableDef& table)
{
    return DomainError(Kind::NotPermitted,
                       "new row violates row-level security policy for table \"" + table.name +
                           "\"");
}

// Null is settled before the type is looked at, so a nullable column of any type can be set to
// null. Any other value must fit the type: text takes only a JSON string, so the number 5 is
// refused rather than turned into "5".
DbValue jsonToColumnValue(const TableDef& table, const ColumnDef& column,
                          const nlohmann::json& value)
{
    if (value.is_null()) {
        if (!column.nullable) {
            throw DomainError(Kind::NullNotAllowed, "null value in column \"" + column.name +
                                                        "\" of relation \"" + table.name +
                                                        "\" violates not-null constraint");
        }
        return nullptr;
    }
    switch (column.type) {
    case ColumnType::Integer:
        if (const auto integer = integerFromJson(value, IntegerType::Bigint))
            return *integer;
        throw DomainError(Kind::InvalidInput,
                          "invalid input syntax for type bigint: " + value.dump());
    case ColumnType::Text:
        if (value.is_string())
            return value.get<std::string>();
        throw DomainError(Kind::InvalidInput, "invalid input syntax for type text: " + value.dump(),
                          "Column \"" + column.name + "\" takes a JSON string.");
    // These types take no value from a request; leaving the switch leads to the refusal below it.
    case ColumnType::Json:
    case ColumnType::Timestamp: break;
    }
    throw DomainError(Kind::NotAssignable,
                      "column \"" + column.name + "\" can only be updated to DEFAULT");
}

// An empty result means no restriction at all, not "no owner", so it must come back only for the
// service role.
std::optional<std::string> ownerFilter(const Caller& caller)
{
    if (caller.role == Caller::Role::ServiceRole)
        return std::nullopt;
    return caller.userId;
}

// The columns an update or delete reads back: the selected ones when the caller wants the rows,
// and at least the id for a singular request, so that its check can count the rows it touched.
std::vector<const ColumnDef*> changedColumns(const TableDef& table, const ParsedQuery& query,
                                             WriteOptions options)
{
    auto columns = options.returnRows ? query.select : std::vector<const ColumnDef*>{};
    // Counting needs at least one column to read back. When the caller did not ask for rows,
    // update and remove clear them again after the check has run.
    if (options.singular && columns.empty())
        columns.push_back(&table.columns.front());
    return columns;
}

// The check is passed into the repository call instead of being run on its result, so that a wrong
// count can still undo the write. An empty check means that any number of rows is accepted.
RowSetCheck singularCheck(WriteOptions options)
{
    if (!options.singular)
        return {};
    return [](const RowSet& set) { requireSingleRow(set.rows.size()); };
}

} // namespace

void requireSingleRow(size_t rowCount)
{
    // Zero rows fail just as two do, and the detail text gives the count that was found.
    if (rowCount != 1) {
        throw DomainError(Kind::NotExactlyOneRow,
                          "JSON object requested, multiple (or no) rows returned",
                          "The result contains " + std::to_string(rowCount) + " rows");
    }
}

const TableDef& RestService::requireTable(const std::string& name) const
{
    const TableDef* table = findTable(name);
    if (table == nullptr) {
        throw DomainError(Kind::UnknownTable, "relation \"public." + name + "\" does not exist",
                          "Check the table name.");
    }
    return *table;
}

// The service role may write even where clientCanWrite is false. Anyone else needs both: a table
// open to clients and a signed-in user.
void RestService::requireWriteAccess(const TableDef& table, const Caller& caller) const
{
    if (caller.role == Caller::Role::ServiceRole)
        return;
    if (!table.clientCanWrite || !caller.isUser())
        throw permissionDenied(table, caller);
}

// Turns one JSON object into column and value pairs, stopping at the first key that is unknown,
// not writable or holds a bad value. The service role skips the ownership tests but not
// clientWritable, so server-assigned columns are closed to it as well.
Assignments RestService::readAssignments(const TableDef& table, const nlohmann::json& object,
                                         bool forInsert, const Caller& caller)
{
    if (!object.is_object()) {
        throw DomainError(Kind::MalformedRequest, "Empty or invalid json",
                          "Send a JSON object or an array of objects.");
    }
    Assignments out;
    bool ownerGiven = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const ColumnDef* column = table.find(it.key());
        if (column == nullptr) {
            throw DomainError(Kind::UnknownColumn, "Could not find the '" + it.key() +
                                                       "' column of '" + table.name +
                                                       "' in the schema cache");
        }
        if (!column->clientWritable) {
            throw DomainError(
                Kind::NotAssignable,
                forInsert ? "cannot insert a non-DEFAULT value into column \"" + column->name + "\""
                          : "column \"" + column->name + "\" can only be updated to DEFAULT",
                "Column \"" + column->name + "\" is assigned by the server.");
        }
        DbValue value = jsonToColumnValue(table, *column, it.value());
        // A row may not be given to someone else, on insert or on update. A null owner has no
        // string to compare and is refused in the same way.
        if (table.ownerColumn && column->name == *table.ownerColumn &&
            caller.role != Caller::Role::ServiceRole) {
            ownerGiven = true;
            const auto* owner = std::get_if<std::string>(&value);
            if (owner == nullptr || *owner != caller.userId)
                throw policyViolation(table);
        }
        // The row this value points to must belong to the caller too; otherwise a user could
        // attach their own row to another user's.
        if (column->ownedReference && caller.role != Caller::Role::ServiceRole) {
            const TableDef* referenced = findTable(*column->ownedReference);
            if (referenced == nullptr || !rows_.ownsRow(*referenced, value, caller.userId))
                throw policyViolation(table);
        }
        out.emplace_back(column, std::move(value));
    }
    // Fills in the owner when a user's insert leaves it out. Updates never get this addition, and
    // a service role insert without an owner stays without one.
    if (forInsert && table.ownerColumn && !ownerGiven && caller.isUser()) {
        out.emplace_back(table.find(*table.ownerColumn), caller.userId);
    }
    return out;
}

RowPage RestService::read(const std::string& tableName, const QueryParams& params,
                          const Caller& caller, bool countTotal)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    // An anonymous caller reading an owned table gets an empty page, not an error. The table name
    // and the query have been checked by then, so a bad filter is still reported. The total is 0
    // when a count was asked for and absent otherwise.
    if (table.ownerColumn && !caller.isUser() && caller.role != Caller::Role::ServiceRole) {
        return RowPage{.rows = RowSet{query.select, {}},
                       .offset = query.offset.value_or(0),
                       .total = countTotal ? std::optional<std::int64_t>(0) : std::nullopt};
    }
    // A table without an owner column is read unfiltered by every caller.
    return rows_.select(table, query, table.ownerColumn ? ownerFilter(caller) : std::nullopt,
                        countTotal);
}

RowSet RestService::insert(const std::string& tableName, const QueryParams& params,
                           const nlohmann::json& body, const Caller& caller, WriteOptions options)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    if (!query.filters.empty() || !query.groups.empty()) {
        throw DomainError(Kind::UnreadableQuery, "\"failed to parse filter\"",
                          "filters are not allowed on an insert");
    }
    requireWriteAccess(table, caller);
    std::vector<Assignments> rows;
    if (body.is_array()) {
        if (body.empty())
            return RowSet{query.select, {}};
        // 100 rows pass and 101 are refused. The number is also written out in the message, so
        // both have to change together.
        if (body.size() > kMaxInsertRows) {
            throw DomainError(Kind::TooManyRows, "Too many rows in one insert",
                              "At most 100 rows per request.");
        }
        // All rows are read before the repository is called, so one bad item refuses the whole
        // request with nothing inserted.
        for (const auto& item : body)
            rows.push_back(readAssignments(table, item, true, caller));
    } else {
        rows.push_back(readAssignments(table, body, true, caller));
    }
    const auto returning = options.returnRows ? query.select : std::vector<const ColumnDef*>{};
    RowSetCheck check;
    // The lambda refers to the local `rows`, so it may be called only while this method is still
    // running.
    if (options.singular)
        check = [&](const RowSet&) { requireSingleRow(rows.size()); };
    // An upsert is an insert and, for a row already there, an update: the insert's rules apply to
    // every row (the owner is the caller), and the update only to a row of the caller's own, as
    // the update policy would have it.
    ConflictRule conflict;
    if (options.resolution != WriteOptions::Resolution::None) {
        conflict.action = options.resolution == WriteOptions::Resolution::MergeDuplicates
                              ? ConflictRule::Action::Merge
                              : ConflictRule::Action::Ignore;
        // front() needs a non-empty list, so the parser has to supply a key even when the request
        // names none.
        conflict.key = query.onConflict.front();
        // For the service role this is empty, as in the other writes, so its merges are not tied
        // to one owner.
        conflict.ownerId = ownerFilter(caller);
        conflict.refuseForeignRow = [&table] { throw policyViolation(table); };
    }
    return rows_.insert(table, rows, returning, check, conflict);
}

RowSet RestService::update(const std::string& tableName, const QueryParams& params,
                           const nlohmann::json& body, const Caller& caller, WriteOptions options)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    requireWriteAccess(table, caller);
    const Assignments values = readAssignments(table, body, false, caller);
    // An empty object changes nothing, so the repository is not called. A singular request still
    // has to fail here, since zero rows is not one.
    if (values.empty()) {
        if (options.singular)
            requireSingleRow(0);
        return RowSet{query.select, {}};
    }
    auto result = rows_.update(table, query, ownerFilter(caller), values,
                               changedColumns(table, query, options), singularCheck(options));
    // The repository may have read back an id just for the singular check; the caller did not ask
    // for it, so it is dropped.
    if (!options.returnRows)
        result.rows.clear();
    return result;
}

// Follows the same path as update without a body: the owner filter is added to the caller's own
// filters, so rows of others are left out of the delete instead of causing a refusal.
RowSet RestService::remove(const std::string& tableName, const QueryParams& params,
                           const Caller& caller, WriteOptions options)
{
    const TableDef& table = requireTable(tableName);
    const ParsedQuery query = parsePostgrestQuery(table, params);
    requireWriteAccess(table, caller);
    auto result = rows_.remove(table, query, ownerFilter(caller),
                               changedColumns(table, query, options), singularCheck(options));
    if (!options.returnRows)
        result.rows.clear();
    return result;
}

} // namespace torv::backend
