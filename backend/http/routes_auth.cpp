#include "http/route_support.h"
#include "service/auth_service.h"

namespace torv::backend {

namespace {

bool isLoopback(const std::string& address)
{
    return address == "127.0.0.1" || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

} // namespace

void registerAuthRoutes(Router& router, RouteServices& s)
{
    router.post("/auth/v1/signup",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    writeJson(res, 200,
                              s.auth.signUp(parseJsonBody(req.body, ErrorFamily::Auth),
                                            req.param("redirect_to"), clientAddress(req)));
                }));

    router.post("/auth/v1/recover",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    writeJson(res, 200,
                              s.auth.recover(parseJsonBody(req.body, ErrorFamily::Auth),
                                             req.param("redirect_to"), clientAddress(req)));
                }));

    router.post(
        "/auth/v1/token",
        guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
            s.requestAuth.requireApiKey(req);
            const auto grant = req.param("grant_type");
            if (grant == "password") {
                writeJson(res, 200,
                          s.auth.signInWithPassword(parseJsonBody(req.body, ErrorFamily::Auth),
                                                    clientAddress(req)));
            } else if (grant == "refresh_token") {
                writeJson(res, 200, s.auth.refresh(parseJsonBody(req.body, ErrorFamily::Auth)));
            } else if (grant == "pkce") {
                writeJson(res, 200,
                          s.auth.exchangeAuthCode(parseJsonBody(req.body, ErrorFamily::Auth)));
            } else {
                throw authError(400, "invalid_credentials", "unsupported_grant_type");
            }
        }));

    // The confirmation link from a mail, opened in a browser: no API key, the answer is a redirect.
    router.get("/auth/v1/verify",
               guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                   res.status = 303;
                   res.setHeader("Location",
                                 s.auth.verifyLinkLocation(req.param("token"), req.param("type"),
                                                           req.param("redirect_to")));
               }));

    router.post("/auth/v1/logout",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    const auto scope =
                        req.hasParam("scope") ? req.param("scope") : std::string("global");
                    s.auth.logout(RequestAuth::bearerToken(req), scope);
                    res.status = 204;
                }));

    router.get("/auth/v1/user",
               guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                   s.requestAuth.requireApiKey(req);
                   writeJson(res, 200, s.auth.currentUser(RequestAuth::bearerToken(req)));
               }));

    router.put("/auth/v1/user",
               guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                   s.requestAuth.requireApiKey(req);
                   writeJson(res, 200,
                             s.auth.updateUser(RequestAuth::bearerToken(req),
                                               parseJsonBody(req.body, ErrorFamily::Auth),
                                               req.param("redirect_to"), clientAddress(req)));
               }));

    // Local administration: confirms an address when the server requires confirmation. Only the
    // service-role key from the data dir, and only from this machine.
    router.post("/auth/v1/admin/confirm",
                guarded(ErrorFamily::Auth, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    if (!isLoopback(req.remoteAddr))
                        throw authError(403, "not_admin", "User not allowed");
                    s.requestAuth.serviceCaller(req);
                    const auto body = parseJsonBody(req.body, ErrorFamily::Auth);
                    if (!body.is_object() || !body.contains("email") ||
                        !body["email"].is_string()) {
                        throw authError(400, "validation_failed", "An email address is required");
                    }
                    if (!s.auth.confirmEmail(body["email"].get<std::string>())) {
                        throw authError(404, "user_not_found", "User not found");
                    }
                    writeJson(res, 200, {{"confirmed", true}});
                }));
}

} // namespace torv::backend
