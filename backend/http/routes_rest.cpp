/*
 * Answers a PostgREST-style API: reads and writes on tables, plus one search function called
 * through the rpc path. restRoute puts the same checks before the table and rpc handlers, PUT
 * aside; a handler then turns query parameters and headers into options, calls the service and
 * writes the result as a JSON array, one JSON object or CSV. Table rows pass through cellToJson in
 * both text forms, so media placeholders are expanded alike. Refusals are thrown as DomainError
 * from inside guarded. The handlers hold the route services by reference, so these must outlive
 * the router.
 */
#include "domain/domain_error.h"
#include "domain/guide_content.h"
#include "http/media_type.h"
#include "http/route_support.h"
#include "http/search_request.h"
#include "service/rest_service.h"
#include "service/search_service.h"
#include "util/text.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace torv::backend {

namespace {

// The query parameters without the gateway's key.
QueryParams paramsOf(const HttpRequest& req)
{
    QueryParams params;
    for (const auto& [key, value] : req.params) {
        if (key != "apikey")
            params.emplace_back(key, value);
    }
    return params;
}

bool wantsSingular(const HttpRequest& req)
{
    return responseTypeOf(req) == ResponseType::SingleObject;
}

bool wantsCsv(const HttpRequest& req) { return responseTypeOf(req) == ResponseType::Csv; }

// What the Prefer headers ask for. Every count method is answered with the exact count: the
// tables are small enough that counting them is cheap.
struct Preferences {
    bool returnRepresentation = false;
    bool count = false;
    WriteOptions::Resolution resolution = WriteOptions::Resolution::None;
};

// Walks the headers in order, so when two resolution preferences are sent the later one wins. A
// preference not listed here is ignored, not refused.
Preferences preferencesOf(const HttpRequest& req)
{
    Preferences prefs;
    for (size_t i = 0; i < req.headerCount("Prefer"); ++i) {
        // One header may carry several preferences: "return=representation, count=exact".
        const std::string header = req.header("Prefer", i);
        std::string_view rest = header;
        while (!rest.empty()) {
            // For "return=representation, count=exact" the first cut is at 21 and leaves "
            // count=exact", whose blank trim removes. On the last piece find gives npos; the two
            // min calls turn that into the rest of the text and then an empty remainder, which
            // ends the loop.
            const auto comma = std::min(rest.find(','), rest.size());
            const auto pref = trim(rest.substr(0, comma));
            rest.remove_prefix(std::min(comma + 1, rest.size()));
            if (pref == "return=representation")
                prefs.returnRepresentation = true;
            else if (pref == "count=exact" || pref == "count=planned" || pref == "count=estimated")
                prefs.count = true;
            else if (pref == "resolution=merge-duplicates")
                prefs.resolution = WriteOptions::Resolution::MergeDuplicates;
            else if (pref == "resolution=ignore-duplicates")
                prefs.resolution = WriteOptions::Resolution::IgnoreDuplicates;
        }
    }
    return prefs;
}

// A missing or empty header means the default schema and passes. Both headers are checked whatever
// the method, and the response names the schema only when the request did.
void checkProfile(const HttpRequest& req, HttpResponse& res)
{
    for (const char* header : {"Accept-Profile", "Content-Profile"}) {
        const auto profile = req.header(header);
        if (profile.empty())
            continue;
        if (profile != "public") {
            throw DomainError(DomainError::Kind::UnknownSchema,
                              "The schema must be one of the following: public");
        }
        res.setHeader("Content-Profile", "public");
    }
}

// A table or RPC route: the gateway's key, the caller's token and the schema are checked first.
template <class F> Router::Handler restRoute(RouteServices& s, F body)
{
    // A check refuses by throwing, so body runs only for a request that passed them all, and it
    // gets the caller already resolved.
    return guarded(ErrorFamily::Rest,
                   [&s, body = std::move(body)](const HttpRequest& req, HttpResponse& res) {
                       s.requestAuth.requireApiKey(req);
                       const Caller caller = s.requestAuth.restCaller(req);
                       checkProfile(req, res);
                       responseTypeOf(req); // 406 before any work for a type never written
                       body(req, res, caller);
                   });
}

// Turns a stored value into JSON by the type it holds. Text in a Json column becomes the structure
// it spells, so the client does not receive a quoted string; text in other columns stays text.
nlohmann::json cellToJson(const ColumnDef& column, const DbValue& value,
                          const std::string& mediaBase)
{
    if (std::holds_alternative<std::nullptr_t>(value))
        return nullptr;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    const auto& text = std::get<std::string>(value);
    if (column.type == ColumnType::Json) {
        // The placeholder is replaced in the raw text before parsing, which reaches it at any
        // depth without walking the tree. The copy is needed because the value is const.
        std::string expanded = text;
        replaceAll(expanded, kMediaPlaceholder, mediaBase);
        auto parsed = nlohmann::json::parse(expanded, nullptr, false);
        // Text that is not valid JSON is answered as null, so one bad cell does not fail the whole
        // page.
        return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
    }
    return text;
}

// One CSV field: quoted when it holds the separator, a quote or a line break, or is empty (an
// empty field unquoted is NULL, as PostgreSQL writes CSV).
void appendCsvField(std::string& out, const std::string& text)
{
    if (!text.empty() && text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    // A quote inside the field is doubled: say "hi" is written as "say ""hi""".
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The rows as CSV: a header line with the column names, then a line per row. JSON cells are
// their JSON text.
std::string rowsCsv(const RowSet& set, const std::string& mediaBase)
{
    std::string out;
    for (size_t i = 0; i < set.columns.size(); ++i) {
        if (i > 0)
            out += ',';
        appendCsvField(out, set.columns[i]->name);
    }
    for (const auto& row : set.rows) {
        // The break goes before each row, so the text ends without one and an empty set is the
        // header line alone.
        out += '\n';
        for (size_t i = 0; i < set.columns.size(); ++i) {
            if (i > 0)
                out += ',';
            if (std::holds_alternative<std::nullptr_t>(row[i]))
                continue;
            // A JSON cell such as {"a":1} holds quotes, so it comes out as "{""a"":1}".
            const auto cell = cellToJson(*set.columns[i], row[i], mediaBase);
            appendCsvField(out, cell.is_string() ? cell.get<std::string>() : jsonText(cell));
        }
    }
    return out;
}

constexpr const char* kCsvType = "text/csv; charset=utf-8";

// The rows as a JSON array, or as the one object a singular request asks for, keeping the column
// order of the select list.
std::string rowsText(const RowSet& set, bool singular, const std::string& mediaBase)
{
    // Checked before any text is built: a singular answer has no brackets, so two rows would run
    // together as invalid JSON.
    if (singular)
        requireSingleRow(set.rows.size());
    std::string body;
    // A starting guess of 256 bytes a row plus the two brackets; longer rows just make the string
    // grow.
    body.reserve(256 * set.rows.size() + 2);
    if (!singular)
        body += '[';
    for (size_t r = 0; r < set.rows.size(); ++r) {
        if (r > 0)
            body += ',';
        body += '{';
        for (size_t i = 0; i < set.columns.size(); ++i) {
            if (i > 0)
                body += ',';
            // Objects are put together by hand because nlohmann::json sorts keys by name. Dumping
            // the name through it still gives correct quoting and escaping. Cells are matched to
            // columns by index, so a row must hold a cell for each column.
            body += nlohmann::json(set.columns[i]->name).dump();
            body += ':';
            body += jsonText(cellToJson(*set.columns[i], set.rows[r][i], mediaBase));
        }
        body += '}';
    }
    if (!singular)
        body += ']';
    return body;
}

// "<first>-<last>/<total>" as PostgREST writes it: "*" for the range of an empty page, "*" for a
// total nobody asked for.
std::string contentRange(std::int64_t offset, size_t rows, std::optional<std::int64_t> total)
{
    const std::int64_t last = offset + static_cast<std::int64_t>(rows) - 1;
    const bool inRange = rows > 0 && total != std::optional<std::int64_t>(0);
    return (inRange ? std::to_string(offset) + "-" + std::to_string(last) : std::string("*")) +
           "/" + (total ? std::to_string(*total) : std::string("*"));
}

// With a count, a page that holds only part of the rows is 206, and a page that starts past the
// last row is 416. HEAD gets the same answer: the connection sends its head only, with the
// Content-Length of the body it leaves out.
void writePage(HttpResponse& res, const RowPage& page, ResponseType type,
               const std::string& mediaBase)
{
    const auto rows = page.rows.rows.size();
    if (page.total && page.offset > *page.total) {
        DomainError error(DomainError::Kind::RangeNotSatisfiable, "Requested range not satisfiable",
                          "An offset of " + std::to_string(page.offset) +
                              " was requested, but there are only " + std::to_string(*page.total) +
                              " rows.");
        error.rowCount = page.total;
        throw error;
    }
    const bool singular = type == ResponseType::SingleObject;
    // 10 rows out of 95 give 206, and so does a last page of 5, because the page size is compared
    // with the total, not the page's end. A single object is always 200, since its one row is the
    // whole answer.
    const int status =
        page.total && static_cast<std::int64_t>(rows) < *page.total && !singular ? 206 : 200;
    if (!singular)
        res.setHeader("Content-Range", contentRange(page.offset, rows, page.total));
    if (type == ResponseType::Csv)
        return writeJsonText(res, status, rowsCsv(page.rows, mediaBase), kCsvType);
    writeJsonText(res, status, rowsText(page.rows, singular, mediaBase),
                  singular ? kObjectJsonType : kJsonType);
}

// A write answers its rows when the caller asked for them (Prefer: return=representation),
// else only a status.
void writeWriteResult(HttpResponse& res, const RowSet& rows, const WriteOptions& options,
                      int minimalStatus, int rowsStatus, const std::string& mediaBase, bool csv)
{
    // Preference-Applied tells the caller which preferences were honoured, for example
    // "resolution=merge-duplicates, return=representation". It is set before the early return so
    // that an answer without rows carries it too.
    std::string applied;
    if (options.resolution == WriteOptions::Resolution::MergeDuplicates)
        applied = "resolution=merge-duplicates";
    else if (options.resolution == WriteOptions::Resolution::IgnoreDuplicates)
        applied = "resolution=ignore-duplicates";
    if (options.returnRows)
        applied += (applied.empty() ? "" : ", ") + std::string("return=representation");
    if (!applied.empty())
        res.setHeader("Preference-Applied", applied);
    if (!options.returnRows) {
        res.status = minimalStatus;
        return;
    }
    if (!options.singular)
        res.setHeader("Content-Range", contentRange(0, rows.rows.size(), std::nullopt));
    if (csv)
        return writeJsonText(res, rowsStatus, rowsCsv(rows, mediaBase), kCsvType);
    writeJsonText(res, rowsStatus, rowsText(rows, options.singular, mediaBase),
                  options.singular ? kObjectJsonType : kJsonType);
}

WriteOptions writeOptionsOf(const HttpRequest& req, bool forInsert)
{
    const auto prefs = preferencesOf(req);
    // Only an insert meets existing rows; elsewhere the resolution means nothing.
    return WriteOptions{prefs.returnRepresentation, wantsSingular(req),
                        forInsert ? prefs.resolution : WriteOptions::Resolution::None};
}

} // namespace

void registerRestRoutes(Router& router, RouteServices& s)
{
    const std::string table = R"(/rest/v1/([A-Za-z0-9_]+))";
    const std::string rpc = R"(/rest/v1/rpc/([A-Za-z0-9_]+))";

    // The search runs on its in-memory index and never waits, so it runs inline.
    auto callRpc = [&s](const HttpRequest& req, HttpResponse& res, const nlohmann::json& params) {
        if (req.matches[1] != "search_teardowns") {
            throw DomainError(DomainError::Kind::UnknownFunction,
                              "Could not find the function public." + std::string(req.matches[1]) +
                                  " in the schema cache");
        }
        const auto request = parseSearchRequest(params);
        // Without a query the answer is an empty list, and the index is not searched.
        const auto hits = request.query ? s.search.search(*request.query, request.maxResults)
                                        : std::vector<SearchHit>{};
        // The ordered type keeps the keys as inserted. The CSV header below is written out by hand
        // and relies on that order, so both must change together.
        auto rows = nlohmann::ordered_json::array();
        for (const auto& h : hits) {
            rows.push_back({{"id", h.id},
                            {"title", h.title},
                            {"difficulty", h.difficulty ? nlohmann::ordered_json(*h.difficulty)
                                                        : nlohmann::ordered_json(nullptr)},
                            {"score", h.score}});
        }
        if (wantsCsv(req)) {
            std::string csv = "id,title,difficulty,score";
            for (const auto& row : rows) {
                csv += '\n';
                bool first = true;
                for (const auto& [key, value] : row.items()) {
                    if (!first)
                        csv += ',';
                    // Kept apart from the null test so that a missing difficulty still gets its
                    // comma and the score stays under its own column.
                    first = false;
                    if (!value.is_null())
                        appendCsvField(csv, value.is_string() ? value.get<std::string>()
                                                              : jsonText(value));
                }
            }
            writeJsonText(res, 200, csv, kCsvType);
            return;
        }
        if (wantsSingular(req)) {
            // Has to come first: on an empty array rows[0] would add and return a null element
            // instead of failing.
            requireSingleRow(rows.size());
            writeJsonText(res, 200, jsonText(rows[0]), kObjectJsonType);
            return;
        }
        writeJsonText(res, 200, jsonText(rows));
    };

    router.post(rpc,
                restRoute(s,
                          [callRpc](const HttpRequest& req, HttpResponse& res, const Caller&) {
                              // An empty body counts as a call without arguments rather than as
                              // malformed JSON.
                              const auto body = req.body.empty()
                                                    ? nlohmann::json::object()
                                                    : parseJsonBody(req.body, ErrorFamily::Rest);
                              callRpc(req, res, body);
                          }),
                Router::Runs::Inline);
    router.get(rpc,
               restRoute(s,
                         [callRpc](const HttpRequest& req, HttpResponse& res, const Caller&) {
                             nlohmann::json params = nlohmann::json::object();
                             // Values arrive as strings here, unlike in a POST body, and
                             // parseSearchRequest is given both forms. A repeated parameter keeps
                             // its last value.
                             for (const auto& [key, value] : paramsOf(req))
                                 params[key] = value;
                             callRpc(req, res, params);
                         }),
               Router::Runs::Inline);

    // HEAD comes here too: the HTTP library routes it to the GET handler.
    router.get(table,
               restRoute(s, [&s](const HttpRequest& req, HttpResponse& res, const Caller& caller) {
                   // The total is asked for only when a Prefer header wants a count; writePage
                   // chooses between 200, 206 and 416 from it.
                   const auto page =
                       s.rest.read(req.matches[1], paramsOf(req), caller, preferencesOf(req).count);
                   writePage(res, page, responseTypeOf(req), s.mediaBaseUrl());
               }));

    // The three writes differ only in the change they make and the statuses they answer.
    auto writeRoute = [&s](auto change, int minimalStatus, int rowsStatus) {
        return restRoute(s, [&s, change, minimalStatus, rowsStatus](
                                const HttpRequest& req, HttpResponse& res, const Caller& caller) {
            // An insert is recognised by its minimal status of 201. Giving it another status would
            // make writeOptionsOf drop the duplicate resolution, and giving 201 to another write
            // would let it through.
            const auto options = writeOptionsOf(req, minimalStatus == 201);
            const auto rows = change(req, caller, options);
            writeWriteResult(res, rows, options, minimalStatus, rowsStatus, s.mediaBaseUrl(),
                             wantsCsv(req));
        });
    };
    router.post(
        table, writeRoute(
                   [&s](const HttpRequest& req, const Caller& caller, const WriteOptions& options) {
                       return s.rest.insert(req.matches[1], paramsOf(req),
                                            parseJsonBody(req.body, ErrorFamily::Rest), caller,
                                            options);
                   },
                   201, 201));
    // With rows asked for the answer is 200, since a 204 has no body.
    router.patch(
        table, writeRoute(
                   [&s](const HttpRequest& req, const Caller& caller, const WriteOptions& options) {
                       return s.rest.update(req.matches[1], paramsOf(req),
                                            parseJsonBody(req.body, ErrorFamily::Rest), caller,
                                            options);
                   },
                   204, 200));
    router.del(table,
               writeRoute(
                   [&s](const HttpRequest& req, const Caller& caller, const WriteOptions& options) {
                       return s.rest.remove(req.matches[1], paramsOf(req), caller, options);
                   },
                   204, 200));

    // Does not use restRoute: only the key is checked, so a request without it fails on the key
    // before it learns that the method is unsupported.
    router.put(table, guarded(ErrorFamily::Rest, [&s](const HttpRequest& req, HttpResponse&) {
                   s.requestAuth.requireApiKey(req);
                   throw DomainError(DomainError::Kind::MethodNotAllowed,
                                     "Unsupported HTTP method: PUT", "Use POST, PATCH or DELETE.");
               }));
}

} // namespace torv::backend
