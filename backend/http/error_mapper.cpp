#include "http/error_mapper.h"

#include "db/database.h"

namespace torv::backend {

void writeJson(httplib::Response& res, int status, const nlohmann::json& body,
               const char* contentType)
{
    writeJsonText(res, status, jsonText(body), contentType);
}

void writeJsonText(httplib::Response& res, int status, const std::string& text,
                   const char* contentType)
{
    res.status = status;
    res.set_content(text, contentType);
}

void writeError(const httplib::Request& req, httplib::Response& res, const ApiError& e)
{
    nlohmann::ordered_json body;
    switch (e.family) {
    case ErrorFamily::Gateway:
        body["message"] = e.message;
        body["hint"] = e.hint;
        break;
    case ErrorFamily::Auth: {
        const auto version = req.get_header_value("X-Supabase-Api-Version");
        if (!version.empty() && version >= "2024-01-01") {
            body["code"] = e.code;
            body["message"] = e.message;
            res.set_header("X-Supabase-Api-Version", "2024-01-01");
        } else {
            body["code"] = e.status;
            body["error_code"] = e.code;
            body["msg"] = e.message;
        }
        res.set_header("x-sb-error-code", e.code);
        break;
    }
    case ErrorFamily::AuthOAuth:
        body["error"] = e.code;
        body["error_description"] = e.message;
        break;
    case ErrorFamily::Rest:
        body["code"] = e.code;
        body["details"] = e.details;
        body["hint"] = e.hint;
        body["message"] = e.message;
        break;
    case ErrorFamily::Function: break;
    }
    for (auto it = e.extra.begin(); it != e.extra.end(); ++it)
        body[it.key()] = it.value();
    for (const auto& [name, value] : e.headers)
        res.set_header(name, value);
    writeJsonText(res, e.status, jsonText(body));
}

ApiError mapDbError(const DbError& error)
{
    if (error.isUniqueViolation())
        return restError(409, "23505", "duplicate key value violates unique constraint");
    if (error.isForeignKeyViolation()) {
        return restError(409, "23503", "insert or update violates foreign key constraint", nullptr,
                         "The referenced row does not exist.");
    }
    if (error.isNotNullViolation())
        return restError(400, "23502", "null value violates not-null constraint");
    if (error.isCheckViolation())
        return restError(400, "23514", "new row violates check constraint");
    return internalError(ErrorFamily::Rest);
}

ApiError internalError(ErrorFamily family)
{
    switch (family) {
    case ErrorFamily::Auth:
    case ErrorFamily::AuthOAuth:
        return authError(500, "unexpected_failure",
                         "Unexpected failure, please check server logs for more information");
    case ErrorFamily::Function:
        return functionError(
            500, {{"error", "internal_error"}, {"message", "The function failed unexpectedly."}});
    case ErrorFamily::Gateway:
    case ErrorFamily::Rest: break;
    }
    return restError(500, "XX000", "Internal server error");
}

ErrorFamily familyForPath(std::string_view path)
{
    if (path.substr(0, 9) == "/auth/v1/")
        return ErrorFamily::Auth;
    if (path.substr(0, 14) == "/functions/v1/")
        return ErrorFamily::Function;
    return ErrorFamily::Rest;
}

nlohmann::json parseJsonBody(const std::string& body, ErrorFamily family)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                family = family == ErrorFamily::AuthOAuth ? ErrorFamily::Auth : family;
                if (family == ErrorFamily::Auth)
                    throw authError(400, "bad_json",
                                    "Could not parse request body as JSON: nesting too deep");
                if (family == ErrorFamily::Function)
                    throw functionError(
                        400, {{"error", "bad_request"}, {"message", "JSON nesting too deep"}});
                throw restError(400, "PGRST102", "Empty or invalid json", "JSON nesting too deep");
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        if (family == ErrorFamily::Auth || family == ErrorFamily::AuthOAuth) {
            throw authError(400, "bad_json", "Could not parse request body as JSON: invalid JSON");
        }
        if (family == ErrorFamily::Function) {
            throw functionError(
                400, {{"error", "bad_request"}, {"message", "The body is not valid JSON."}});
        }
        throw restError(400, "PGRST102", "Empty or invalid json");
    }
    return json;
}

} // namespace torv::backend
