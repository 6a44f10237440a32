/*
 * Builds ApiError values, one builder for each family. Each sets its family and the fields it is
 * given, and leaves the others at their defaults.
 */
#include "http/api_error.h"

namespace torv::backend {

ApiError restError(int status, std::string code, std::string message, nlohmann::json details,
                   nlohmann::json hint)
{
    ApiError e;
    e.family = ErrorFamily::Rest;
    e.status = status;
    e.code = std::move(code);
    e.message = std::move(message);
    e.details = std::move(details);
    e.hint = std::move(hint);
    return e;
}

ApiError authError(int status, std::string code, std::string message)
{
    ApiError e;
    e.family = ErrorFamily::Auth;
    e.status = status;
    e.code = std::move(code);
    e.message = std::move(message);
    return e;
}

ApiError oauthError(std::string error, std::string description)
{
    ApiError e;
    e.family = ErrorFamily::AuthOAuth;
    e.status = 400;
    e.code = std::move(error);
    e.message = std::move(description);
    return e;
}

ApiError gatewayError(std::string message, std::string hint)
{
    // The code stays empty here, and the status is fixed at 401.
    ApiError e;
    e.family = ErrorFamily::Gateway;
    e.status = 401;
    e.message = std::move(message);
    e.hint = std::move(hint);
    return e;
}

ApiError storageError(int status, std::string error, std::string message)
{
    ApiError e;
    e.family = ErrorFamily::Storage;
    e.status = status;
    e.code = std::move(error);
    e.message = std::move(message);
    return e;
}

ApiError functionError(int status, nlohmann::json body)
{
    ApiError e;
    e.family = ErrorFamily::Function;
    e.status = status;
    // Only strings are copied, as get<std::string>() throws on other types. A body of the {"msg":
    // ...} form therefore leaves code and message empty, and what() returns an empty text.
    if (body.contains("error") && body["error"].is_string())
        e.code = body["error"].get<std::string>();
    if (body.contains("message") && body["message"].is_string())
        e.message = body["message"].get<std::string>();
    // Moved last, because the lines above still read from body.
    e.extra = std::move(body);
    return e;
}

} // namespace torv::backend
