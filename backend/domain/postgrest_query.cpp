/*
 * Reads a PostgREST-style query string into a ParsedQuery for one table, refusing what it does not
 * support with a DomainError. decodeQueryString first splits and decodes the text into ordered
 * pairs; parsePostgrestQuery then sends each pair to the parser for its key and treats unreserved
 * keys as column filters. Column names are looked up in the TableDef and values converted on the
 * way. The result holds pointers to that table's columns, so the table must outlive it.
 */
#include "domain/postgrest_query.h"

#include "domain/domain_error.h"
#include "domain/integer_input.h"
#include "util/text.h"

#include <charconv>

namespace torv::backend {

namespace {

// One counter runs through the whole query, so 20 plain filters and 13 inside a tree are too many
// together. An "in" list counts as one filter, however many values it has.
constexpr size_t kMaxFilters = 32; // in all, the filters inside logic trees included
constexpr size_t kMaxOrderTerms = 8;
constexpr size_t kMaxTreeDepth = 8;

bool isIdentifier(std::string_view s)
{
    // 63 is the length PostgreSQL keeps of a name by default. Capitals, quotes, dots and blanks
    // are refused, so a name that passes has no characters with a meaning in SQL.
    if (s.empty() || s.size() > 63)
        return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

std::vector<std::string> splitOn(std::string_view text, char sep)
{
    // Empty parts are kept and there is at least one part: "a,,b" gives three, and an empty text
    // gives one empty part. The callers rely on this to notice stray commas.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const auto pos = text.find(sep, start);
        parts.emplace_back(text.substr(start, pos == std::string_view::npos ? std::string_view::npos
                                                                            : pos - start));
        if (pos == std::string_view::npos)
            break;
        start = pos + 1;
    }
    return parts;
}

DomainError parseError(const std::string& what, const std::string& details)
{
    return DomainError(DomainError::Kind::UnreadableQuery, "\"failed to parse " + what + "\"",
                       details);
}

// Returns a reference to the table's own definition, which callers store as a pointer.
const ColumnDef& requireColumn(const TableDef& table, std::string_view name)
{
    const ColumnDef* column = table.find(name);
    if (column == nullptr) {
        throw DomainError(DomainError::Kind::UnknownQueryColumn,
                          "column " + table.name + "." + std::string(name) + " does not exist");
    }
    return *column;
}

std::optional<std::int64_t> parseNonNegative(std::string_view text)
{
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A number too large for int64 is refused like any other bad text, and the test against the
    // end refuses trailing characters as in "10x".
    if (text.empty() || ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

std::vector<const ColumnDef*> parseSelect(const TableDef& table, const std::string& value)
{
    std::vector<const ColumnDef*> columns;
    const auto items = splitOn(value, ',');
    for (const auto& raw : items) {
        const auto item = trim(raw);
        // An empty select means every column, but an empty item among others, as in "id,,title",
        // falls through to the identifier check and is refused.
        if (item == "*" || (item.empty() && items.size() == 1)) {
            for (const auto& c : table.columns)
                columns.push_back(&c);
            continue;
        }
        if (!isIdentifier(item)) {
            throw parseError("select parameter (" + value + ")",
                             "only plain column names and * are supported in select");
        }
        columns.push_back(&requireColumn(table, item));
    }
    return columns;
}

std::vector<OrderTerm> parseOrder(const TableDef& table, const std::string& value)
{
    std::vector<OrderTerm> terms;
    for (const auto& item : splitOn(value, ',')) {
        const auto parts = splitOn(item, '.');
        // The parts are not trimmed, unlike in select, so a blank after a comma is an error.
        if (parts.empty() || parts.size() > 3 || !isIdentifier(parts[0])) {
            throw parseError("order (" + value + ")",
                             "expected column[.asc|.desc][.nullsfirst|.nullslast]");
        }
        OrderTerm term;
        term.column = &requireColumn(table, parts[0]);
        for (size_t i = 1; i < parts.size(); ++i) {
            const auto& p = parts[i];
            // A direction counts only directly after the column, while the nulls word may follow
            // either: "title.desc.nullslast" and "title.nullslast" are read,
            // "title.nullslast.desc" is refused.
            if (i == 1 && (p == "asc" || p == "desc")) {
                term.descending = p == "desc";
            } else if (p == "nullsfirst" && !term.nullsFirst) {
                term.nullsFirst = true;
            } else if (p == "nullslast" && !term.nullsFirst) {
                term.nullsFirst = false;
            } else {
                throw parseError("order (" + value + ")", "unexpected \"" + p + "\"");
            }
        }
        terms.push_back(term);
        if (terms.size() > kMaxOrderTerms)
            throw parseError("order (" + value + ")", "too many order terms");
    }
    return terms;
}

std::vector<std::string> parseInList(const std::string& text, const std::string& whole)
{
    // The size test comes first, so that a lone "(" is not taken for both ends of a list.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        throw parseError("filter (" + whole + ")", "in expects a list like (a,b,c)");
    }
    std::vector<std::string> values;
    std::string current;
    bool quoted = false;
    bool wasQuoted = false;
    // The loop covers only what lies between the outer parentheses. Inside quotes a comma is plain
    // text, so ("a,b", c) yields the two values a,b and c.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The bound keeps the escape from swallowing the closing parenthesis. A backslash just
            // before it is taken literally, and the open quote is then reported.
            if (c == '\\' && i + 2 < text.size()) {
                current.push_back(text[++i]);
            } else if (c == '"') {
                quoted = false;
            } else {
                current.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
            wasQuoted = true;
        } else if (c == ',') {
            // Quoted values keep their blanks and unquoted ones are trimmed. The flag is reset
            // after each comma, so that one quoted value does not affect the next.
            values.push_back(wasQuoted ? current : trim(current));
            current.clear();
            wasQuoted = false;
        } else {
            current.push_back(c);
        }
    }
    if (quoted)
        throw parseError("filter (" + whole + ")", "unterminated quote");
    // "()" gives no values at all, but "(a,)" gives "a" and an empty one, because a comma has
    // already been seen.
    if (!current.empty() || wasQuoted || !values.empty())
        values.push_back(wasQuoted ? current : trim(current));
    if (values.size() > 100)
        throw parseError("filter (" + whole + ")", "too many values in the list");
    return values;
}

// A value inside a logic tree may be written in double quotes so that it can hold the tree's own
// characters (, . : ( )); the quotes go, and \" and \\ stand for " and \.
std::string unquoteTreeValue(const std::string& value)
{
    // Quotes count only when they enclose the whole value, and the size test keeps a single quote
    // mark from serving as both ends.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value;
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        out.push_back(value[i]);
    }
    return out;
}

Filter parseFilter(const TableDef& table, const std::string& key, const std::string& value,
                   bool inTree = false)
{
    const std::string whole = key + "=" + value;
    if (key.find('.') != std::string::npos) {
        throw parseError("filter (" + whole + ")",
                         "filters on embedded resources are not supported");
    }
    if (!isIdentifier(key)) {
        throw parseError("filter (" + whole + ")", "unexpected column name");
    }
    const ColumnDef& column = requireColumn(table, key);
    Filter filter;
    filter.column = &column;
    std::string_view rest = value;
    // Only one "not." is taken off. In "not.not.eq.1" the second one becomes the operator and is
    // refused as unknown.
    if (rest.substr(0, 4) == "not.") {
        filter.negated = true;
        rest.remove_prefix(4);
    }
    // Only the first dot separates, so further dots belong to the value: "eq.1.5" is the operator
    // eq with "1.5".
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) {
        throw parseError("filter (" + whole + ")", "expected operator.value");
    }
    const std::string op(rest.substr(0, dot));
    const std::string written(rest.substr(dot + 1));
    // An "in" operand is left alone because its quotes surround single values inside the list, and
    // parseInList removes those itself.
    const std::string operand = inTree && op != "in" ? unquoteTreeValue(written) : written;
    // This runs before the operator is recognised, so on a JSON column even a misspelt operator
    // gets this answer; "is" goes on to the null test.
    if (column.type == ColumnType::Json && op != "is") {
        throw DomainError(DomainError::Kind::UnsupportedOperator,
                          "operator does not exist: jsonb " + op + " unknown",
                          "Filters on JSON columns are not supported.");
    }
    if (op == "eq" || op == "neq" || op == "gt" || op == "gte" || op == "lt" || op == "lte") {
        filter.op = op == "eq"    ? FilterOp::Eq
                    : op == "neq" ? FilterOp::Neq
                    : op == "gt"  ? FilterOp::Gt
                    : op == "gte" ? FilterOp::Gte
                    : op == "lt"  ? FilterOp::Lt
                                  : FilterOp::Lte;
        filter.values.push_back(convertFilterValue(table, column, operand));
    } else if (op == "ilike") {
        if (column.type == ColumnType::Integer) {
            throw DomainError(DomainError::Kind::UnsupportedOperator,
                              "operator does not exist: bigint ~~* unknown",
                              "ilike needs a text column.");
        }
        std::string pattern = operand;
        // PostgREST's "*" stands for SQL's "%", which would need escaping in a URL. A "%" or "_"
        // already in the text passes through unchanged.
        for (auto& c : pattern) {
            if (c == '*')
                c = '%';
        }
        filter.op = FilterOp::Ilike;
        filter.values.emplace_back(std::move(pattern));
    } else if (op == "is") {
        if (operand != "null") {
            throw parseError("filter (" + whole + ")", "only is.null is supported");
        }
        // No value is pushed, so whoever reads the filter must not expect one. "not.is.null"
        // differs only in the negated flag.
        filter.op = FilterOp::IsNull;
    } else if (op == "in") {
        filter.op = FilterOp::In;
        // Each value is converted on its own, and one that does not fit the column refuses the
        // whole filter.
        for (const auto& v : parseInList(operand, whole)) {
            filter.values.push_back(convertFilterValue(table, column, v));
        }
    } else {
        throw parseError("filter (" + whole + ")", "unknown operator \"" + op + "\"");
    }
    return filter;
}

// The items of a logic tree's list, split at the commas outside parentheses and double quotes;
// nothing when they do not pair up.
std::optional<std::vector<std::string>> treeItems(std::string_view text)
{
    std::vector<std::string> items;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Quotes and backslashes stay in the item, since it is parsed again: a nested group
            // splits it once more, and unquoteTreeValue or parseInList removes the quotes at the
            // end.
            current.push_back(c);
            if (c == '\\' && i + 1 < text.size())
                current.push_back(text[++i]);
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Stopping below zero catches text such as "a.eq.1),(b.eq.2", whose parentheses
            // balance in number but not in order.
            if (--depth < 0)
                return std::nullopt;
        } else if (c == ',' && depth == 0) {
            items.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is emptied before the next item
            // is collected.
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    if (quoted || depth != 0)
        return std::nullopt;
    // Empty text still gives one empty item, which parseTree refuses, so "or=()" is an error
    // rather than a group without conditions.
    items.push_back(std::move(current));
    return items;
}

// "or(", "and(", "not.or(", "not.and(": the start of a group inside a tree.
std::optional<std::pair<bool, bool>> groupStart(std::string_view item, size_t& open)
{
    bool negated = false;
    if (item.substr(0, 4) == "not.") {
        negated = true;
        item.remove_prefix(4);
    }
    for (const auto& [word, any] :
         {std::pair<std::string_view, bool>{"or(", true}, {"and(", false}}) {
        if (item.substr(0, word.size()) == word) {
            // The position counts from the start of the full item, so the four characters of
            // "not." are added back: in "not.or(" it is 4 + 3 - 1 = 6. Without a match it is left
            // untouched.
            open = (negated ? 4 : 0) + word.size() - 1;
            return std::make_pair(any, negated);
        }
    }
    return std::nullopt;
}

// Builds one group and calls itself for groups within it. For "or=(id.eq.1,and(id.gt.5,id.lt.9))"
// the result has one filter and one inner group of two, and filterCount grows by three. The
// counter is passed by reference so that all trees and plain filters share it.
FilterGroup parseTree(const TableDef& table, bool any, bool negated, std::string_view list,
                      const std::string& whole, size_t depth, size_t& filterCount)
{
    const std::string what = "logic tree (" + whole + ")";
    // The outermost group has depth 1, so eight levels are read and the ninth is refused. Testing
    // before the recursion also bounds the stack that a request can use.
    if (depth > kMaxTreeDepth)
        throw parseError(what,
                         "logic trees nest at most " + std::to_string(kMaxTreeDepth) + " deep");
    if (list.size() < 2 || list.front() != '(' || list.back() != ')')
        throw parseError(what, "expected a list in parentheses, like (id.eq.1,title.ilike.*x*)");
    const auto items = treeItems(list.substr(1, list.size() - 2));
    if (!items)
        throw parseError(what, "parentheses or double quotes do not pair up");
    FilterGroup group{any, negated, {}, {}};
    for (const auto& item : *items) {
        size_t open = 0;
        if (const auto start = groupStart(item, open)) {
            // The inner list starts at its opening parenthesis, as the check at the top of this
            // function expects. The whole text is passed down only for error messages.
            group.groups.push_back(parseTree(table, start->first, start->second,
                                             std::string_view(item).substr(open), whole, depth + 1,
                                             filterCount));
            continue;
        }
        // The column ends at the first dot and the remainder goes to parseFilter unchanged, so
        // "id.not.eq.1" is negated there just like "id=not.eq.1".
        const auto dot = item.find('.');
        if (item.empty() || dot == std::string::npos)
            throw parseError(what, "expected column.operator.value, or(...) or and(...)");
        group.filters.push_back(
            parseFilter(table, item.substr(0, dot), item.substr(dot + 1), true));
        if (++filterCount > kMaxFilters)
            throw parseError("filters", "too many filters");
    }
    return group;
}

std::vector<const ColumnDef*> parseConflictTarget(const TableDef& table, const std::string& value)
{
    std::vector<const ColumnDef*> columns;
    for (const auto& raw : splitOn(value, ',')) {
        const auto name = trim(raw);
        if (!isIdentifier(name))
            throw parseError("on_conflict (" + value + ")",
                             "expected column names separated by commas");
        columns.push_back(&requireColumn(table, name));
    }
    // Exactly one column is allowed, so even the primary key named twice is refused. Unknown
    // columns have already failed above with their own error.
    if (columns.size() != 1 || columns.front()->name != table.primaryKey) {
        // PostgreSQL's own words for 42P10, as a hosted project answers them: clients match them.
        throw DomainError(DomainError::Kind::NoConflictKey,
                          "there is no unique or exclusion constraint matching the ON CONFLICT "
                          "specification",
                          "The rows of " + table.name + " are unique by " + table.primaryKey +
                              " only.");
    }
    return columns;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // In a query string "+" stands for a blank, so a real plus sign has to arrive as %2B.
        if (c == '+') {
            // The blank is appended to the output alone; the input is a view and is never altered.
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() + 0 && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%2C" gives 2 * 16 + 12 = 44, a comma. A "%" without two hex digits after it is kept
            // as it stands, so "100%" survives.
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

DbValue convertFilterValue(const TableDef& table, const ColumnDef& column, const std::string& text)
{
    (void)table;
    if (column.type == ColumnType::Integer) {
        // Bigint is used for every integer column. Text that is no number gets the error below,
        // while a number beyond int64 throws from within integerFromText.
        if (const auto value = integerFromText(text, IntegerType::Bigint))
            return *value;
        throw DomainError(DomainError::Kind::NotAnInteger,
                          "invalid input syntax for type bigint: \"" + text + "\"");
    }
    // Columns of other types take the text as given, without a check of its form.
    return text;
}

ParsedQuery parsePostgrestQuery(const TableDef& table, const QueryParams& params)
{
    ParsedQuery query;
    bool sawSelect = false;
    size_t filterCount = 0;
    for (const auto& [key, value] : params) {
        // The reserved keys are tested before anything else, so a column with one of these names
        // could not be filtered by a plain key.
        if (key == "select") {
            // Only select is refused when repeated; a later order, limit, offset or on_conflict
            // replaces the earlier one, and repeated filters all apply.
            if (sawSelect)
                throw parseError("select parameter", "select given twice");
            sawSelect = true;
            query.select = parseSelect(table, value);
        } else if (key == "order") {
            query.order = parseOrder(table, value);
        } else if (key == "limit" || key == "offset") {
            const auto n = parseNonNegative(value);
            if (!n)
                throw parseError(key + " parameter (" + value + ")",
                                 "expected a non-negative integer");
            (key == "limit" ? query.limit : query.offset) = *n;
        } else if (key == "columns") {
            // Bulk-insert column hint of the clients; every known column is accepted anyway.
            continue;
        } else if (key == "on_conflict") {
            query.onConflict = parseConflictTarget(table, value);
        } else if (key == "or" || key == "and" || key == "not.or" || key == "not.and") {
            const bool negated = key.substr(0, 4) == "not.";
            // Among the four keys only those for "or" end in r, so the last letter tells the two
            // kinds apart. The depth starts at 1.
            query.groups.push_back(parseTree(table, key.back() == 'r', negated, value,
                                             key + "=" + value, 1, filterCount));
        } else {
            query.filters.push_back(parseFilter(table, key, value));
            if (++filterCount > kMaxFilters)
                throw parseError("filters", "too many filters");
        }
    }
    // Without on_conflict the primary key is the target. The result of find is stored unchecked,
    // so the primary key must be among the table's columns.
    if (query.onConflict.empty())
        query.onConflict.push_back(table.find(table.primaryKey));
    if (!sawSelect) {
        for (const auto& c : table.columns)
            query.select.push_back(&c);
    }
    // A missing limit becomes kMaxRows and a larger one is cut to it without an error; smaller
    // ones stay, zero included. After this the limit is always set.
    if (!query.limit || *query.limit > kMaxRows)
        query.limit = query.limit ? std::min(*query.limit, kMaxRows) : kMaxRows;
    return query;
}

QueryParams decodeQueryString(std::string_view query)
{
    QueryParams params;
    size_t start = 0;
    // The last part ends at the text's size, which puts start one past it and ends the loop. Empty
    // parts, as in "a=1&&b=2", are skipped.
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const auto pair = query.substr(start, end - start);
        if (!pair.empty()) {
            // Splitting comes before decoding, so an encoded "&" or "=" stays part of its value.
            // Only the first "=" separates: "a=b=c" gives the key a and the value "b=c".
            const auto eq = pair.find('=');
            if (eq == std::string_view::npos) {
                params.emplace_back(percentDecode(pair), "");
            } else {
                params.emplace_back(percentDecode(pair.substr(0, eq)),
                                    percentDecode(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    // Order and repeated keys are preserved, so "id=gte.1&id=lt.9" keeps both conditions on one
    // column.
    return params;
}

} // namespace torv::backend
