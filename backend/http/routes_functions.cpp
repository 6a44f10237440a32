/*
 * Serves the function path, where chat is the one name that leads to a service. The name is
 * checked first, so an unknown function answers 404 even without a token; then come the caller,
 * the body and the chat service.
 */
#include "http/route_support.h"
#include "service/chat_service.h"

namespace torv::backend {

void registerFunctionRoutes(Router& router, RouteServices& s)
{
    router.post(R"(/functions/v1/([A-Za-z0-9_-]+))",
                guarded(ErrorFamily::Function, [&s](const HttpRequest& req, HttpResponse& res) {
                    if (req.matches[1] != "chat") {
                        res.status = 404;
                        res.setContent("Function not found", "text/plain; charset=utf-8");
                        return;
                    }
                    const Caller caller = s.requestAuth.functionCaller(req);
                    // functionCaller also lets anon and service_role tokens through, so a
                    // signed-in user has to be demanded separately.
                    if (!caller.isUser()) {
                        throw functionError(401, {{"error", "not_signed_in"},
                                                  {"message", "Sign in to use the coach."}});
                    }
                    const auto body = parseJsonBody(req.body, ErrorFamily::Function);
                    writeJson(res, 200, s.chat.handle(body, caller), "application/json");
                }));
}

} // namespace torv::backend
