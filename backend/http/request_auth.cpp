/*
 * Works out who a request acts for from its API key and bearer token. requireApiKey only accepts
 * or throws, while restCaller, functionCaller and serviceCaller each take the token from
 * bearerToken, verify it against the current time and turn its claims into a Caller. They differ
 * in which roles they accept and in the DomainError kind they throw. None of the three calls
 * requireApiKey, so a route that needs both checks must make both calls.
 */
#include "http/request_auth.h"

#include "domain/domain_error.h"
#include "util/time_format.h"

namespace torv::backend {

namespace {

// Returns a reference, so a check without claims needs a string that outlives the call: the static
// empty one.
const std::string& role(const TokenCheck& check)
{
    static const std::string none;
    return check.claims ? check.claims->role : none;
}

DomainError refusedBearer(const std::string& message)
{
    return DomainError(DomainError::Kind::BearerRefused, message);
}

DomainError refusedFunctionCaller(const std::string& message)
{
    return DomainError(DomainError::Kind::FunctionAuthRefused, message);
}

} // namespace

std::string RequestAuth::bearerToken(const HttpRequest& req)
{
    const auto header = req.header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    // Both spellings are 7 characters long, so one substr serves both. The strict > makes a bare
    // "Bearer " count as no token.
    if (header.size() > prefix.size() && (header.compare(0, prefix.size(), prefix) == 0 ||
                                          header.compare(0, prefix.size(), "bearer ") == 0)) {
        return header.substr(prefix.size());
    }
    return {};
}

void RequestAuth::requireApiKey(const HttpRequest& req) const
{
    std::string key = req.header("apikey");
    // The url parameter counts only when the header is absent or empty; a wrong key in the header
    // is not retried with the parameter.
    if (key.empty() && req.hasParam("apikey"))
        key = req.param("apikey");
    if (key.empty()) {
        throw DomainError(DomainError::Kind::NoApiKey, "No API key found in request",
                          "No `apikey` request header or url param was found.");
    }
    const auto check = tokens_.verify(key, nowUnixSeconds());
    // A failed check becomes an empty role, so the comparison below refuses it together with valid
    // tokens of other roles, such as "authenticated".
    const std::string keyRole = check.valid() ? role(check) : std::string();
    if (keyRole != "anon" && keyRole != "service_role") {
        throw DomainError(DomainError::Kind::InvalidApiKey, "Invalid API key",
                          "Double check your `anon` or `service_role` API key.");
    }
}

Caller RequestAuth::restCaller(const HttpRequest& req) const
{
    Caller caller;
    const auto token = bearerToken(req);
    if (token.empty()) {
        // No header at all gives the default Caller, the same as an "anon" token. A header that
        // yields no token, such as "Basic abc", is refused instead of being taken for anonymous.
        if (!req.header("Authorization").empty())
            throw refusedBearer("Expected a Bearer token");
        return caller;
    }
    const auto check = tokens_.verify(token, nowUnixSeconds());
    // Tested ahead of the general check so that expiry keeps its own error kind.
    if (check.status == JwtCheck::Status::Expired)
        throw DomainError(DomainError::Kind::BearerExpired, "JWT expired");
    if (!check.valid())
        throw refusedBearer(check.reason);
    const auto& claims = *check.claims;
    if (claims.role == "anon")
        return caller;
    if (claims.role == "service_role") {
        caller.role = Caller::Role::ServiceRole;
        return caller;
    }
    // An authenticated caller is identified by sub, so an empty one is refused like an unknown
    // role.
    if (claims.role != "authenticated" || claims.sub.empty()) {
        throw refusedBearer("JWT role or subject is not accepted");
    }
    caller.role = Caller::Role::Authenticated;
    caller.userId = claims.sub;
    caller.email = claims.email;
    caller.sessionId = claims.sessionId;
    return caller;
}

// Stricter than restCaller about a missing header, which is an error here, and it gives expiry the
// same "Invalid JWT" as other failed checks. An "anon" token passes and leaves the Caller at its
// defaults.
Caller RequestAuth::functionCaller(const HttpRequest& req) const
{
    const auto header = req.header("Authorization");
    if (header.empty())
        throw refusedFunctionCaller("Error: Missing authorization header");
    const auto token = bearerToken(req);
    if (token.empty())
        throw refusedFunctionCaller("Error: Auth header is not 'Bearer {token}'");
    const auto check = tokens_.verify(token, nowUnixSeconds());
    if (!check.valid())
        throw refusedFunctionCaller("Invalid JWT");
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
        throw refusedFunctionCaller("Invalid JWT");
    }
    return caller;
}

Caller RequestAuth::serviceCaller(const HttpRequest& req) const
{
    const auto token = bearerToken(req);
    const auto check = tokens_.verify(token, nowUnixSeconds());
    // A missing token, a failed check and a wrong role share one answer, so the client can't tell
    // which it was.
    if (token.empty() || !check.valid() || role(check) != "service_role") {
        throw DomainError(DomainError::Kind::NotAdmin, "User not allowed");
    }
    Caller caller;
    caller.role = Caller::Role::ServiceRole;
    return caller;
}

} // namespace torv::backend
