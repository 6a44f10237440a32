/*
 * Turns failures into HTTP answers in the shape that belongs to each API family. The mapping
 * functions build an ApiError from a database error or a domain error, and writeError then lays
 * out its body for the family and sets status and headers. writeRefusal does both steps for a
 * response whose status is already set, choosing the family from the path. parseJsonBody works on
 * the way in, throwing errors in the same shapes when a body cannot be read. The functions share
 * no state.
 */
#include "http/error_mapper.h"

#include "db/database.h"

namespace torv::backend {

void writeJson(HttpResponse& res, int status, const nlohmann::json& body, const char* contentType)
{
    writeJsonText(res, status, jsonText(body), contentType);
}

void writeJsonText(HttpResponse& res, int status, const std::string& text, const char* contentType)
{
    res.status = status;
    res.setContent(text, contentType);
}

void writeError(const HttpRequest& req, HttpResponse& res, const ApiError& e)
{
    // An ordered object keeps the keys as inserted, where plain json would sort them. That is also
    // why this function ends with writeJsonText and not writeJson, whose parameter is a plain
    // json.
    nlohmann::ordered_json body;
    switch (e.family) {
    case ErrorFamily::Gateway:
        body["message"] = e.message;
        body["hint"] = e.hint;
        break;
    case ErrorFamily::Auth: {
        const auto version = req.header("X-Supabase-Api-Version");
        // ISO dates of equal width sort as text in date order, so a string comparison is enough:
        // "2023-12-31" or no header gets the older body. There "code" is the numeric status and
        // the name sits in "error_code"; the newer body has the name itself in "code".
        if (!version.empty() && version >= "2024-01-01") {
            body["code"] = e.code;
            body["message"] = e.message;
            res.setHeader("X-Supabase-Api-Version", "2024-01-01");
        } else {
            body["code"] = e.status;
            body["error_code"] = e.code;
            body["msg"] = e.message;
        }
        res.setHeader("x-sb-error-code", e.code);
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
    case ErrorFamily::Storage:
        body["statusCode"] = std::to_string(e.status);
        body["error"] = e.code;
        body["message"] = e.message;
        break;
    // Nothing is added here: a function's body is made wholly from e.extra in the loop below.
    case ErrorFamily::Function: break;
    }
    // Merged after the family's own fields, so an extra key of the same name replaces the value
    // above. A null or empty extra adds nothing.
    for (auto it = e.extra.begin(); it != e.extra.end(); ++it)
        body[it.key()] = it.value();
    for (const auto& [name, value] : e.headers)
        res.setHeader(name, value);
    writeJsonText(res, e.status, jsonText(body));
}

// The answer is in the REST shape whatever path was called. The texts are fixed, so no table,
// column or stored value from the database error is passed on. An error that matches none of the
// tests becomes a plain 500.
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
    if (error.isUnavailable())
        return unavailableError(ErrorFamily::Rest);
    if (error.kind == DbError::Kind::UntextableValue) {
        return restError(400, "22P05", "unsupported Unicode escape sequence",
                         "\\u0000 cannot be converted to text.");
    }
    return internalError(ErrorFamily::Rest);
}

// The kind picks status, code and shape. The family matters only for malformed or invalid input,
// for rate limits and for a kind with no case. The other kinds have one fixed shape, so
// NotPermitted gives a REST error even when the family passed in is another.
ApiError mapDomainError(const DomainError& e, ErrorFamily family)
{
    using Kind = DomainError::Kind;
    const bool function = family == ErrorFamily::Function;
    const auto functionBody = [&](int status, const char* code) {
        return functionError(status, {{"error", code}, {"message", e.message}});
    };
    // PostgREST's bodies carry the detail as "details" or "hint", null when there is none.
    const nlohmann::json detail =
        e.detail.empty() ? nlohmann::json(nullptr) : nlohmann::json(e.detail);
    const nlohmann::json& hint = detail;
    switch (e.kind) {
    case Kind::MalformedRequest:
    case Kind::InvalidInput: {
        // Auth and REST give malformed bodies and invalid values separate codes; functions and
        // storage answer both alike. Gateway and Rest leave the inner switch and meet the return
        // after it.
        const bool malformed = e.kind == Kind::MalformedRequest;
        switch (family) {
        case ErrorFamily::Auth:
        case ErrorFamily::AuthOAuth:
            return authError(400, malformed ? "bad_json" : "validation_failed", e.message);
        case ErrorFamily::Function: return functionBody(400, "bad_request");
        case ErrorFamily::Storage: return storageError(400, "invalid_request", e.message);
        case ErrorFamily::Gateway:
        case ErrorFamily::Rest: break;
        }
        return restError(400, malformed ? "PGRST102" : "22P02", e.message, nullptr, hint);
    }
    case Kind::RateLimited: {
        if (!function)
            return authError(429, "over_request_rate_limit", e.message);
        nlohmann::json body{{"error", "rate_limited"}, {"message", e.message}};
        // The wait goes out twice, in the body and in the header: 30 gives "retry_after": 30 and
        // Retry-After: 30. With no known wait both are left out.
        if (e.retryAfterSeconds)
            body["retry_after"] = *e.retryAfterSeconds;
        auto error = functionError(429, std::move(body));
        if (e.retryAfterSeconds)
            error.headers.emplace_back("Retry-After", std::to_string(*e.retryAfterSeconds));
        return error;
    }
    case Kind::WeakPassword: {
        auto error = authError(422, "weak_password", e.message);
        // writeError copies extra to the top level, so the client sees "weak_password":
        // {"reasons": [...]} beside the code, with e.detail as the single reason in the list.
        error.extra["weak_password"] = {{"reasons", nlohmann::json::array({e.detail})}};
        return error;
    }
    case Kind::SamePassword: return authError(422, "same_password", e.message);
    case Kind::AddressTaken: return authError(422, "email_exists", e.message);
    case Kind::AlreadyRegistered: return authError(422, "user_already_exists", e.message);
    case Kind::InvalidCredentials: return authError(400, "invalid_credentials", e.message);
    case Kind::EmailNotConfirmed: return authError(400, "email_not_confirmed", e.message);
    case Kind::MailTooSoon: return authError(429, "over_email_send_rate_limit", e.message);
    case Kind::MailNotSent: return authError(500, "unexpected_failure", e.message);
    case Kind::MissingRefreshToken: return oauthError("invalid_request", e.message);
    case Kind::RefreshTokenNotFound: return authError(400, "refresh_token_not_found", e.message);
    case Kind::RefreshTokenReused: return authError(400, "refresh_token_already_used", e.message);
    case Kind::NoToken: return authError(401, "no_authorization", e.message);
    case Kind::BadToken: return authError(403, "bad_jwt", e.message);
    case Kind::TokenUserGone: return authError(403, "user_not_found", e.message);
    case Kind::SessionGone: return authError(403, "session_not_found", e.message);
    case Kind::FlowNotFound: return authError(404, "flow_state_not_found", e.message);
    case Kind::FlowExpired: return authError(422, "flow_state_expired", e.message);
    case Kind::VerifierMismatch: return authError(400, "bad_code_verifier", e.message);
    case Kind::UserNotFound: return authError(404, "user_not_found", e.message);
    case Kind::NeedsModel: return functionBody(400, "needs_model");
    case Kind::GuideRejected: return functionBody(502, "guide_rejected");
    case Kind::UnknownTable: return restError(404, "42P01", e.message, nullptr, hint);
    case Kind::UnknownColumn: return restError(400, "PGRST204", e.message);
    case Kind::UnknownFunction: return restError(404, "PGRST202", e.message, nullptr, hint);
    case Kind::UnreadableQuery: return restError(400, "PGRST100", e.message, detail);
    case Kind::NeedsSignIn: return restError(401, "42501", e.message);
    case Kind::NotPermitted: return restError(403, "42501", e.message);
    case Kind::NullNotAllowed: return restError(400, "23502", e.message);
    case Kind::NotAssignable: return restError(400, "428C9", e.message, detail);
    case Kind::TooManyRows: return restError(400, "PGRST102", e.message, detail);
    case Kind::NotExactlyOneRow: return restError(406, "PGRST116", e.message, detail);
    case Kind::UnusableGuide: return functionBody(502, "coach_bad_guide");
    // These three share one error name, so only the status separates them: 503 for unavailable,
    // 502 for a failure and 504 for a timeout.
    case Kind::CoachUnavailable: return functionBody(503, "coach_unavailable");
    case Kind::CoachFailed: return functionBody(502, "coach_unavailable");
    case Kind::CoachTimedOut: return functionBody(504, "coach_unavailable");
    case Kind::UnknownQueryColumn: return restError(400, "42703", e.message);
    case Kind::UnsupportedOperator: return restError(404, "42883", e.message, nullptr, hint);
    case Kind::NoConflictKey: return restError(400, "42P10", e.message, nullptr, hint);
    case Kind::NotAnInteger: return restError(400, "22P02", e.message);
    case Kind::IntegerOutOfRange: return restError(400, "22003", e.message);
    case Kind::NoApiKey:
    case Kind::InvalidApiKey: return gatewayError(e.message, e.detail);
    case Kind::BearerRefused:
    case Kind::BearerExpired: {
        // The code tells an expired token, PGRST303, from one refused for another reason,
        // PGRST301. In the WWW-Authenticate header both use "invalid_token", the standard bearer
        // error, and the message gives the difference.
        auto error =
            restError(401, e.kind == Kind::BearerExpired ? "PGRST303" : "PGRST301", e.message);
        error.headers.emplace_back("WWW-Authenticate",
                                   "Bearer error=\"invalid_token\", error_description=\"" +
                                       e.message + "\"");
        return error;
    }
    // The functions' gateway answers {"msg": ...} only.
    case Kind::FunctionAuthRefused: return functionError(401, {{"msg", e.message}});
    case Kind::NotSignedIn: return functionBody(401, "not_signed_in");
    case Kind::NotAdmin: return authError(403, "not_admin", e.message);
    case Kind::UnknownSchema: return restError(406, "PGRST106", e.message);
    case Kind::NotAcceptable: return restError(406, "PGRST107", e.message, nullptr, hint);
    case Kind::MethodNotAllowed: return restError(405, "PGRST117", e.message, nullptr, hint);
    case Kind::RangeNotSatisfiable: {
        auto error = restError(416, "PGRST103", e.message, detail);
        error.headers.emplace_back("Content-Range",
                                   "*/" + (e.rowCount ? std::to_string(*e.rowCount) : "*"));
        return error;
    }
    // The storage API writes the bucket's refusal with its message as the error's name.
    case Kind::BucketNotFound: return storageError(404, "Bucket not found", e.message);
    case Kind::ObjectNotFound: return storageError(404, "not_found", e.message);
    }
    // The switch has no default, so a kind without a case of its own ends here as a 500.
    return internalError(family);
}

ApiError unavailableError(ErrorFamily family)
{
    constexpr const char* message = "The database is not available at the moment, try again";
    ApiError e;
    switch (family) {
    case ErrorFamily::Auth:
    case ErrorFamily::AuthOAuth: e = authError(503, "unexpected_failure", message); break;
    case ErrorFamily::Function:
        e = functionError(503, {{"error", "service_unavailable"}, {"message", message}});
        break;
    case ErrorFamily::Storage: e = storageError(503, "service_unavailable", message); break;
    case ErrorFamily::Gateway:
    case ErrorFamily::Rest:
        e = restError(503, "PGRST000", "Could not connect with the database", nullptr, message);
        break;
    }
    // Added after the switch so that each family's answer carries it.
    e.headers.emplace_back("Retry-After", std::to_string(kRetryAfterSeconds));
    return e;
}

// No cause is passed in and the texts are general, so a caller that wants the cause recorded must
// log it itself.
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
    case ErrorFamily::Storage: return storageError(500, "internal", "Internal server error");
    case ErrorFamily::Gateway:
    case ErrorFamily::Rest: break;
    }
    return restError(500, "XX000", "Internal server error");
}

// Each number is the length of the literal beside it and must change with it, or the comparison
// can never be true. substr stops at the end of a shorter path, so "/" simply falls to Rest, as
// does "/auth/v1" without its final slash. AuthOAuth and Gateway are not returned here.
ErrorFamily familyForPath(std::string_view path)
{
    if (path.substr(0, 9) == "/auth/v1/")
        return ErrorFamily::Auth;
    if (path.substr(0, 14) == "/functions/v1/")
        return ErrorFamily::Function;
    if (path.substr(0, 12) == "/storage/v1/")
        return ErrorFamily::Storage;
    return ErrorFamily::Rest;
}

// The status must already be in res when this is called, since it selects the answer.
void writeRefusal(const HttpRequest& req, HttpResponse& res)
{
    // Storage is handled first because its 404 speaks of an object; below, a 404 gets the REST
    // answer on auth and function paths too.
    if (familyForPath(req.path) == ErrorFamily::Storage) {
        writeError(req, res,
                   res.status == 404 ? storageError(404, "not_found", "Object not found")
                   : res.status == 413
                       ? storageError(413, "Payload too large",
                                      "The object exceeded the maximum allowed size")
                       : storageError(res.status, "invalid_request", "Request failed"));
        return;
    }
    if (res.status == 404) {
        writeError(req, res, restError(404, "PGRST125", "Invalid path specified in request URL"));
        return;
    }
    struct Refusal {
        const char* code;
        const char* message;
    };
    // 404 has been answered by now. A status without an entry, such as 405, gets the general pair
    // but keeps its own number.
    const Refusal refusal =
        res.status == 413   ? Refusal{"payload_too_large", "Request body too large"}
        : res.status == 431 ? Refusal{"headers_too_large", "Request headers too large"}
        : res.status == 400 ? Refusal{"bad_request", "Malformed request"}
                            : Refusal{"request_failed", "Request failed"};
    switch (familyForPath(req.path)) {
    case ErrorFamily::Auth:
    case ErrorFamily::AuthOAuth:
        writeError(req, res,
                   authError(res.status,
                             res.status == 413 ? "request_entity_too_large" : refusal.code,
                             refusal.message));
        return;
    case ErrorFamily::Function:
        writeError(
            req, res,
            functionError(res.status, {{"error", refusal.code}, {"message", refusal.message}}));
        return;
    case ErrorFamily::Storage:
    case ErrorFamily::Gateway:
    case ErrorFamily::Rest: break;
    }
    // The code is the status as text, "431" for example, except that 413 becomes "PGRST413". Both
    // branches are std::string so that the conditional has one type.
    writeError(req, res,
               restError(res.status,
                         res.status == 413 ? std::string("PGRST413") : std::to_string(res.status),
                         refusal.message));
}

ApiError invalidTextError(ErrorFamily family)
{
    constexpr const char* message = "The request URL is not valid UTF-8";
    switch (family) {
    case ErrorFamily::Auth:
    case ErrorFamily::AuthOAuth: return authError(400, "validation_failed", message);
    case ErrorFamily::Function:
        return functionError(400, {{"error", "bad_request"}, {"message", message}});
    case ErrorFamily::Storage: return storageError(400, "invalid_request", message);
    case ErrorFamily::Gateway:
    case ErrorFamily::Rest: break;
    }
    // On REST the shared message moves to the hint, because the main message carries the
    // database's own wording for this code.
    return restError(400, "22021", "invalid byte sequence for encoding \"UTF8\"", nullptr, message);
}

// Scans the raw text for nesting, then parses it. The scan comes first so that a very deep body is
// refused before a value is built from it. The result may be any JSON type, so callers test for an
// object themselves, as parseChatRequest does.
nlohmann::json parseJsonBody(const std::string& body, ErrorFamily family)
{
    int depth = 0;
    // Brackets inside strings must not count: {"a":"[["} has depth 1.
    bool inString = false;
    bool escaped = false;
    for (char c : body) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so \" does not end the
            // string, while in \\" the second backslash is used up and the quote ends it.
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
                if (family == ErrorFamily::Storage)
                    throw storageError(400, "invalid_request", "JSON nesting too deep");
                throw restError(400, "PGRST102", "Empty or invalid json", "JSON nesting too deep");
            }
        } else if (c == ']' || c == '}') {
            // Stray or mismatched closers are not judged here, even if depth drops below zero; the
            // parser refuses them.
            --depth;
        }
    }
    // The false turns exceptions off, so bad input, an empty body included, comes back as a
    // discarded value. A caller that allows an empty body has to test for that before calling.
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        if (family == ErrorFamily::Auth || family == ErrorFamily::AuthOAuth) {
            throw authError(400, "bad_json", "Could not parse request body as JSON: invalid JSON");
        }
        if (family == ErrorFamily::Function) {
            throw functionError(
                400, {{"error", "bad_request"}, {"message", "The body is not valid JSON."}});
        }
        if (family == ErrorFamily::Storage)
            throw storageError(400, "invalid_request", "The body is not valid JSON.");
        throw restError(400, "PGRST102", "Empty or invalid json");
    }
    return json;
}

} // namespace torv::backend
