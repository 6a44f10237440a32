/*
 * Connects the /auth/v1 paths to AuthService. Each handler runs inside guarded with the Auth
 * family, so a refusal is simply thrown by the key check, the parser or the service, and the steps
 * after it don't run. The usual path is API key, parsed request, service call, then the JSON form
 * of the result; the verify link skips the key, and logout answers without a body. No route here
 * asks to run inline, so the service calls may block.
 */
#include "http/auth_request_parser.h"
#include "http/auth_responses.h"
#include "http/route_support.h"
#include "service/auth_service.h"

#include <type_traits>

namespace torv::backend {

namespace {

bool isLoopback(const std::string& address)
{
    return address == "127.0.0.1" || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

} // namespace

// The handlers capture s by reference, not by copy, so the RouteServices object itself must live
// as long as the router can dispatch to them.
void registerAuthRoutes(Router& router, RouteServices& s)
{
    router.post("/auth/v1/signup",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    // Comes before the body is parsed, so a request without a valid key is refused
                    // for the key, whatever its body holds.
                    s.requestAuth.requireApiKey(req);
                    const auto result =
                        s.auth.signUp(parseSignUp(parseJsonBody(req.body, ErrorFamily::Auth)),
                                      req.param("redirect_to"), clientAddress(req));
                    writeJson(res, 200, signUpJson(result));
                }));

    router.post("/auth/v1/recover",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    s.auth.recover(parseRecover(parseJsonBody(req.body, ErrorFamily::Auth)),
                                   req.param("redirect_to"), clientAddress(req));
                    // The same answer whether the address has an account or not.
                    writeJson(res, 200, nlohmann::json::object());
                }));

    router.post("/auth/v1/token",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    // parseTokenRequest returns a variant of grants, and the lambda is compiled
                    // once for each alternative. std::visit needs the same return type from every
                    // branch. The final else takes whatever is neither a password nor a refresh
                    // grant, so a new grant type would land in exchangeAuthCode unless it gets a
                    // branch of its own.
                    const auto session = std::visit(
                        [&](const auto& grant) {
                            using Grant = std::decay_t<decltype(grant)>;
                            if constexpr (std::is_same_v<Grant, PasswordGrant>)
                                return s.auth.signInWithPassword(grant, clientAddress(req));
                            else if constexpr (std::is_same_v<Grant, RefreshGrant>)
                                return s.auth.refresh(grant);
                            else
                                return s.auth.exchangeAuthCode(grant);
                        },
                        parseTokenRequest(req));
                    writeJson(res, 200, sessionJson(session));
                }));

    // The confirmation link from a mail, opened in a browser: no API key, the answer is a redirect.
    router.get("/auth/v1/verify",
               guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                   const auto location = s.auth.verifyLinkLocation(parseVerifyLink(req));
                   // 303 makes the browser fetch the Location with GET.
                   res.status = 303;
                   res.setHeader("Location", location);
               }));

    router.post("/auth/v1/logout",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    // bearerToken gives an empty string when there is no usable header; nothing is
                    // checked here, so the service receives it as it is.
                    s.auth.logout(RequestAuth::bearerToken(req), parseLogoutScope(req));
                    res.status = 204;
                }));

    router.get("/auth/v1/user",
               guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                   s.requestAuth.requireApiKey(req);
                   writeJson(res, 200, userJson(s.auth.currentUser(RequestAuth::bearerToken(req))));
               }));

    router.put("/auth/v1/user",
               guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                   s.requestAuth.requireApiKey(req);
                   // Unreadable JSON first, then the token, then the fields: the order the
                   // hosted service refuses them in.
                   const auto body = parseJsonBody(req.body, ErrorFamily::Auth);
                   // Not const, because the user is moved into updateUser below; a const object
                   // would be copied instead. Don't use it after that call.
                   auto user = s.auth.signedIn(RequestAuth::bearerToken(req));
                   const auto update = parseUserUpdate(body);
                   const auto updated = s.auth.updateUser(
                       std::move(user), update, req.param("redirect_to"), clientAddress(req));
                   writeJson(res, 200, userJson(updated));
               }));

    // Local administration: confirms an address when the server requires confirmation. Only the
    // service-role key from the data dir, and only from this machine.
    router.post("/auth/v1/admin/confirm",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    // Tests the address in req.remoteAddr, not the clientAddress(req) that sign-up
                    // and recovery pass on. It throws the same error as serviceCaller, so both
                    // refusals look alike to the client.
                    if (!isLoopback(req.remoteAddr))
                        throw DomainError(DomainError::Kind::NotAdmin, "User not allowed");
                    // Called for its exception only; the Caller it returns is not needed. It
                    // stands before the body is parsed, so a caller without the service role
                    // learns nothing about the body or the account.
                    s.requestAuth.serviceCaller(req);
                    const auto email =
                        parseAdminConfirm(parseJsonBody(req.body, ErrorFamily::Auth));
                    // A false result becomes an error, so the "confirmed" answer below is sent
                    // only when confirmEmail returned true.
                    if (!s.auth.confirmEmail(email))
                        throw DomainError(DomainError::Kind::UserNotFound, "User not found");
                    writeJson(res, 200, {{"confirmed", true}});
                }));
}

} // namespace torv::backend
