/*
 * Serves the coach chat: a POST to the chat function is authenticated, parsed into one of several
 * request kinds and answered with a JSON object that depends on the kind. The route handler does
 * the checks and chatReply picks the service call, so chatReply can take a signed-in caller for
 * granted. The handler keeps a reference to the route services, which must outlive the router.
 */
#include "http/chat_request.h"
#include "http/route_support.h"
#include "service/chat_service.h"

#include <type_traits>

namespace torv::backend {

namespace {

nlohmann::json chatReply(ChatService& chat, const ChatRequest& request, const Caller& caller)
{
    return std::visit(
        [&](const auto& r) -> nlohmann::json {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, GenerateGuideRequest>) {
                return {{"guide_id", chat.generateGuide(r.deviceName, caller)}};
            } else if constexpr (std::is_same_v<R, AskRequest>) {
                return {{"answer", chat.ask(r)}};
            } else {
                // Reached by every alternative other than the two above, so a new request kind
                // would get this answer until it has its own branch.
                const auto about = chat.about();
                return {{"coach", about.kind}, {"model", about.model}, {"license", about.license}};
            }
        },
        request);
}

} // namespace

void registerFunctionRoutes(Router& router, RouteServices& s)
{
    router.post(
        R"(/functions/v1/([A-Za-z0-9_-]+))",
        guarded(ErrorFamily::Function, [&s](const HttpRequest& req, HttpResponse& res) {
            if (req.matches[1] != "chat") {
                res.status = 404;
                res.setContent("Function not found", "text/plain; charset=utf-8");
                return;
            }
            const Caller caller = s.requestAuth.functionCaller(req);
            if (!caller.isUser()) {
                throw DomainError(DomainError::Kind::NotSignedIn, "Sign in to use the coach.");
            }
            // Parsed only after the sign-in check, so a signed-out caller is told to sign in even
            // when the body is malformed.
            const auto request = parseChatRequest(parseJsonBody(req.body, ErrorFamily::Function));
            writeJson(res, 200, chatReply(s.chat, request, caller), "application/json");
        }));
}

} // namespace torv::backend
