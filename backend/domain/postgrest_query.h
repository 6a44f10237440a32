#pragma once
#include "db/database.h"
#include "domain/table_schema.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torv::backend {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

enum class FilterOp { Eq, Neq, Gt, Gte, Lt, Lte, Ilike, IsNull, In };

struct Filter {
    const ColumnDef* column = nullptr;
    FilterOp op = FilterOp::Eq;
    bool negated = false;
    std::vector<DbValue> values; // one value, or the list of "in"; empty for "is.null"
};

// A logic tree of the query string (or=(...), and=(...), not.or=(...), nested): its filters and
// its inner groups, joined by OR or AND, the whole negated when asked.
struct FilterGroup {
    bool any = false; // OR; else AND
    bool negated = false;
    std::vector<Filter> filters;
    std::vector<FilterGroup> groups;
};

struct OrderTerm {
    const ColumnDef* column = nullptr;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

// A validated PostgREST request: every column is a pointer into the table's whitelist, every value
// is a bound parameter. Nothing of the request text is ever spliced into SQL.
struct ParsedQuery {
    std::vector<const ColumnDef*> select; // never empty after parsing
    std::vector<Filter> filters;          // all of them hold, and every group too
    std::vector<FilterGroup> groups;
    // on_conflict: the unique key an upsert meets existing rows on (the primary key unless set).
    std::vector<const ColumnDef*> onConflict;
    std::vector<OrderTerm> order;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> offset;
};

constexpr std::int64_t kMaxRows = 1000;

// Throws DomainError (UnreadableQuery, UnknownQueryColumn, NotAnInteger, ...), answered in
// PostgREST's shape. A feature of the query language this server does not have is always
// UnreadableQuery, never taken for a column name.
ParsedQuery parsePostgrestQuery(const TableDef& table, const QueryParams& params);

// Percent-decoding with "+" as space, the way PostgREST reads its query string.
QueryParams decodeQueryString(std::string_view query);

// Converts a request value to the column's type, or throws NotAnInteger.
DbValue convertFilterValue(const TableDef& table, const ColumnDef& column, const std::string& text);

} // namespace torv::backend
