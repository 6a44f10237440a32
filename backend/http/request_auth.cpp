#include "http/request_auth.h"

#include "domain/api_error.h"
#include "util/time_format.h"

namespace torv::backend {

namespace {

const std::string& role(const TokenCheck& check)
{
    static const std::string none;
    return check.claims ? check.claims->role : none;
}

ApiError invalidToken(const std::string& code, const std::string& message)
{
    auto e = restError(401, code, message);
    e.headers.emplace_back("WWW-Authenticate",
                           "Bearer error=\"invalid_token\", error_description=\"" + message + "\"");
    return e;
}

} // namespace

std::string RequestAuth::bearerToken(const HttpRequest& req)
{
    const auto header = req.header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (header.size() > prefix.size() && (header.compare(0, prefix.size(), prefix) == 0 ||
                                          header.compare(0, prefix.size(), "bearer ") == 0)) {
        return header.substr(prefix.size());
    }
    return {};
}

void RequestAuth::requireApiKey(const HttpRequest& req) const
{
    std::string key = req.header("apikey");
    if (key.empty() && req.hasParam("apikey"))
        key = req.param("apikey");
    if (key.empty()) {
        throw gatewayError("No API key found in request",
                           "No `apikey` request header or url param was found.");
    }
    const auto check = tokens_.verify(key, nowUnixSeconds());
    const std::string keyRole = check.valid() ? role(check) : std::string();
    if (keyRole != "anon" && keyRole != "service_role") {
        throw gatewayError("Invalid API key",
                           "Double check your `anon` or `service_role` API key.");
    }
}

Caller RequestAuth::restCaller(const HttpRequest& req) const
{
    Caller caller;
    const auto token = bearerToken(req);
    if (token.empty()) {
        if (!req.header("Authorization").empty())
            throw invalidToken("PGRST301", "Expected a Bearer token");
        return caller;
    }
    const auto check = tokens_.verify(token, nowUnixSeconds());
    if (check.status == JwtCheck::Status::Expired)
        throw invalidToken("PGRST303", "JWT expired");
    if (!check.valid())
        throw invalidToken("PGRST301", check.reason);
    const auto& claims = *check.claims;
    if (claims.role == "anon")
        return caller;
    if (claims.role == "service_role") {
        caller.role = Caller::Role::ServiceRole;
        return caller;
    }
    if (claims.role != "authenticated" || claims.sub.empty()) {
        throw invalidToken("PGRST301", "JWT role or subject is not accepted");
    }
    caller.role = Caller::Role::Authenticated;
    caller.userId = claims.sub;
    caller.email = claims.email;
    caller.sessionId = claims.sessionId;
    return caller;
}

Caller RequestAuth::functionCaller(const HttpRequest& req) const
{
    const auto header = req.header("Authorization");
    if (header.empty())
        throw functionError(401, {{"msg", "Error: Missing authorization header"}});
    const auto token = bearerToken(req);
    if (token.empty())
        throw functionError(401, {{"msg", "Error: Auth header is not 'Bearer {token}'"}});
    const auto check = tokens_.verify(token, nowUnixSeconds());
    if (!check.valid())
        throw functionError(401, {{"msg", "Invalid JWT"}});
    Caller caller;
    const auto& claims = *check.claims;
    if (claims.role == "authenticated" && !claims.sub.empty()) {
        caller.role = Caller::Role::Authenticated;
        caller.userId = claims.sub;
        caller.email = claims.email;
        caller.sessionId = claims.sessionId;
    } else if (claims.role == "service_role") {
        caller.role = Caller::Role::ServiceRole;
    } else if (claims.role != "anon") {
        throw functionError(401, {{"msg", "Invalid JWT"}});
    }
    return caller;
}

Caller RequestAuth::serviceCaller(const HttpRequest& req) const
{
    const auto token = bearerToken(req);
    const auto check = tokens_.verify(token, nowUnixSeconds());
    if (token.empty() || !check.valid() || role(check) != "service_role") {
        throw authError(403, "not_admin", "User not allowed");
    }
    Caller caller;
    caller.role = Caller::Role::ServiceRole;
    return caller;
}

} // namespace torv::backend
