#pragma once
#include "domain/domain_error.h"
#include "http/api_error.h"

#include "http/http_message.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace torv::backend {

class DbError;

inline constexpr const char* kJsonType = "application/json; charset=utf-8";
inline constexpr const char* kObjectJsonType = "application/vnd.pgrst.object+json; charset=utf-8";

// JSON as text; text that is not valid UTF-8 is replaced rather than failing the answer. Works for
// the insertion-ordered JSON too, which keeps keys in the order the wire shape lists them.
template <class Json> std::string jsonText(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void writeJson(HttpResponse& res, int status, const nlohmann::json& body,
               const char* contentType = kJsonType);
void writeJsonText(HttpResponse& res, int status, const std::string& text,
                   const char* contentType = kJsonType);
// The one place that turns refusals into the wire shapes of their family.
void writeError(const HttpRequest& req, HttpResponse& res, const ApiError& error);
ApiError mapDbError(const DbError& error);
// A refusal of the rules in the wire shape of the family of the route that was asked: the one
// place that gives each kind its status and code.
ApiError mapDomainError(const DomainError& error, ErrorFamily family);
// The database is away (restarting, unreachable, too busy): 503 with Retry-After, in the family's
// shape, so that clients try again instead of reporting a failure.
ApiError unavailableError(ErrorFamily family);
inline constexpr int kRetryAfterSeconds = 2;
// For failures no rule foresaw: a 500 in the family's shape, with no internal detail.
ApiError internalError(ErrorFamily family);
ErrorFamily familyForPath(std::string_view path);
// The answer to a request the HTTP layer refused on its own (res.status set, body empty: too large,
// malformed, no route), in the shape of the path's family.
void writeRefusal(const HttpRequest& req, HttpResponse& res);
// A path or query string that is not UTF-8.
ApiError invalidTextError(ErrorFamily family);

// Parses a request body as JSON (any content type), refusing deep nesting before parsing.
nlohmann::json parseJsonBody(const std::string& body, ErrorFamily family);
constexpr int kMaxJsonDepth = 64;

} // namespace torv::backend
