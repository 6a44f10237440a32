#include "domain/api_error.h"
#include "domain/guide_content.h"
#include "http/route_support.h"
#include "service/rest_service.h"
#include "service/search_service.h"
#include "util/text.h"

namespace torv::backend {

namespace {

// Read from the raw target: the HTTP library keeps only the last "=" piece of a value, but a
// filter value may itself contain "=".
QueryParams paramsOf(const httplib::Request& req)
{
    QueryParams params;
    const auto mark = req.target.find('?');
    if (mark != std::string::npos) {
        for (auto& [key, value] :
             decodeQueryString(std::string_view(req.target).substr(mark + 1))) {
            if (key != "apikey")
                params.emplace_back(std::move(key), std::move(value));
        }
    }
    return params;
}

bool wantsSingular(const httplib::Request& req)
{
    return req.get_header_value("Accept").find("application/vnd.pgrst.object+json") !=
           std::string::npos;
}

bool wantsRepresentation(const httplib::Request& req)
{
    for (size_t i = 0; i < req.get_header_value_count("Prefer"); ++i) {
        if (req.get_header_value("Prefer", i).find("return=representation") != std::string::npos)
            return true;
    }
    return false;
}

void checkProfile(const httplib::Request& req, httplib::Response& res)
{
    for (const char* header : {"Accept-Profile", "Content-Profile"}) {
        const auto profile = req.get_header_value(header);
        if (profile.empty())
            continue;
        if (profile != "public") {
            throw restError(406, "PGRST106", "The schema must be one of the following: public");
        }
        res.set_header("Content-Profile", "public");
    }
}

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
        std::string expanded = text;
        replaceAll(expanded, kMediaPlaceholder, mediaBase);
        auto parsed = nlohmann::json::parse(expanded, nullptr, false);
        return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
    }
    return text;
}

// Writes rows keeping the column order of the select list.
void writeRows(httplib::Response& res, int status, const RowSet& set, bool singular,
               const std::string& mediaBase)
{
    std::string body;
    if (singular) {
        requireSingleRow(set);
    }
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
            body += nlohmann::json(set.columns[i]->name).dump();
            body += ':';
            body += cellToJson(*set.columns[i], set.rows[r][i], mediaBase)
                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        body += '}';
    }
    if (!singular)
        body += ']';
    res.status = status;
    if (!singular) {
        res.set_header("Content-Range", set.rows.empty()
                                            ? "*/*"
                                            : "0-" + std::to_string(set.rows.size() - 1) + "/*");
    }
    res.set_content(body, singular ? kObjectJsonType : kJsonType);
}

// A write answers its rows when the caller asked for them (Prefer: return=representation),
// else only a status.
void writeWriteResult(httplib::Response& res, const RowSet& rows, const WriteOptions& options,
                      int minimalStatus, int rowsStatus, const std::string& mediaBase)
{
    if (!options.returnRows) {
        res.status = minimalStatus;
        return;
    }
    res.set_header("Preference-Applied", "return=representation");
    writeRows(res, rowsStatus, rows, options.singular, mediaBase);
}

} // namespace

void registerRestRoutes(httplib::Server& server, RouteServices& s)
{
    const std::string table = R"(/rest/v1/([A-Za-z0-9_]+))";
    const std::string rpc = R"(/rest/v1/rpc/([A-Za-z0-9_]+))";

    auto callRpc = [&s](const httplib::Request& req, httplib::Response& res,
                        const nlohmann::json& params) {
        s.requestAuth.requireApiKey(req);
        s.requestAuth.restCaller(req);
        checkProfile(req, res);
        if (req.matches[1] != "search_teardowns") {
            throw restError(404, "PGRST202",
                            "Could not find the function public." + std::string(req.matches[1]) +
                                " in the schema cache");
        }
        const auto hits = s.search.call(params);
        auto array = nlohmann::json::array();
        for (const auto& h : hits) {
            nlohmann::ordered_json row;
            row["id"] = h.id;
            row["title"] = h.title;
            row["difficulty"] =
                h.difficulty ? nlohmann::json(*h.difficulty) : nlohmann::json(nullptr);
            row["score"] = h.score;
            array.push_back(nlohmann::json::parse(row.dump()));
        }
        if (wantsSingular(req)) {
            if (array.size() != 1) {
                throw restError(406, "PGRST116",
                                "JSON object requested, multiple (or no) rows returned",
                                "The result contains " + std::to_string(array.size()) + " rows");
            }
            writeJson(res, 200, array[0], kObjectJsonType);
            return;
        }
        writeJson(res, 200, array);
    };

    server.Post(rpc, guarded(ErrorFamily::Rest, [callRpc](const httplib::Request& req,
                                                          httplib::Response& res) {
                    const auto body = req.body.empty() ? nlohmann::json::object()
                                                       : parseJsonBody(req.body, ErrorFamily::Rest);
                    callRpc(req, res, body);
                }));
    server.Get(rpc, guarded(ErrorFamily::Rest,
                            [callRpc](const httplib::Request& req, httplib::Response& res) {
                                nlohmann::json params = nlohmann::json::object();
                                for (const auto& [key, value] : paramsOf(req))
                                    params[key] = value;
                                callRpc(req, res, params);
                            }));

    server.Get(table, guarded(ErrorFamily::Rest, [&s](const httplib::Request& req,
                                                      httplib::Response& res) {
                   s.requestAuth.requireApiKey(req);
                   const Caller caller = s.requestAuth.restCaller(req);
                   checkProfile(req, res);
                   const auto rows = s.rest.read(req.matches[1], paramsOf(req), caller);
                   writeRows(res, 200, rows, wantsSingular(req), s.mediaBaseUrl());
               }));

    server.Post(
        table,
        guarded(ErrorFamily::Rest, [&s](const httplib::Request& req, httplib::Response& res) {
            s.requestAuth.requireApiKey(req);
            const Caller caller = s.requestAuth.restCaller(req);
            checkProfile(req, res);
            const auto body = parseJsonBody(req.body, ErrorFamily::Rest);
            WriteOptions options{wantsRepresentation(req), wantsSingular(req)};
            const auto rows = s.rest.insert(req.matches[1], paramsOf(req), body, caller, options);
            writeWriteResult(res, rows, options, 201, 201, s.mediaBaseUrl());
        }));

    server.Patch(
        table,
        guarded(ErrorFamily::Rest, [&s](const httplib::Request& req, httplib::Response& res) {
            s.requestAuth.requireApiKey(req);
            const Caller caller = s.requestAuth.restCaller(req);
            checkProfile(req, res);
            const auto body = parseJsonBody(req.body, ErrorFamily::Rest);
            WriteOptions options{wantsRepresentation(req), wantsSingular(req)};
            const auto rows = s.rest.update(req.matches[1], paramsOf(req), body, caller, options);
            writeWriteResult(res, rows, options, 204, 200, s.mediaBaseUrl());
        }));

    server.Delete(
        table,
        guarded(ErrorFamily::Rest, [&s](const httplib::Request& req, httplib::Response& res) {
            s.requestAuth.requireApiKey(req);
            const Caller caller = s.requestAuth.restCaller(req);
            checkProfile(req, res);
            WriteOptions options{wantsRepresentation(req), wantsSingular(req)};
            const auto rows = s.rest.remove(req.matches[1], paramsOf(req), caller, options);
            writeWriteResult(res, rows, options, 204, 200, s.mediaBaseUrl());
        }));

    server.Put(table,
               guarded(ErrorFamily::Rest, [&s](const httplib::Request& req, httplib::Response&) {
                   s.requestAuth.requireApiKey(req);
                   throw restError(405, "PGRST117", "Unsupported HTTP method: PUT", nullptr,
                                   "Use POST, PATCH or DELETE.");
               }));
}

} // namespace torv::backend
