/*
 * Gives the route files the services their handlers use and a wrapper that turns exceptions into
 * error answers. A handler goes through guarded before it is added to the Router; when its body
 * throws, the wrapper picks an ApiError by exception type and ErrorFamily and passes it to
 * writeError.
 */
#pragma once
#include "db/database.h"
#include "http/error_mapper.h"
#include "http/request_auth.h"
#include "http/router.h"

#include <cstdio>
#include <functional>
#include <string>

namespace torv::backend {

class AuthService;
class RestService;
class SearchService;
class ChatService;
class MediaService;

// Holds references and owns no service, so the services must outlive this struct and the handlers
// that reach them through it.
struct RouteServices {
    AuthService& auth;
    RestService& rest;
    SearchService& search;
    ChatService& chat;
    MediaService& media;
    RequestAuth& requestAuth;
    std::function<std::string()> mediaBaseUrl; // ".../storage/v1/object/public"
};

// Runs a route body and turns every failure into the family's error shape.
template <class F> Router::Handler guarded(ErrorFamily family, F body)
{
    // The lambda is not mutable, so body is called as const: a body that changes its own captures
    // does not compile.
    return [family, body = std::move(body)](const HttpRequest& req, HttpResponse& res) {
        try {
            body(req, res);
        } catch (const DomainError& e) {
            writeError(req, res, mapDomainError(e, family));
        } catch (const ApiError& e) {
            writeError(req, res, e);
        } catch (const DbError& e) {
            std::fprintf(stderr, "torvane-backend: database error on %s %s: %s\n",
                         req.method.c_str(), req.path.c_str(), e.what());
            // An unavailable database comes first, whatever the family. Otherwise only Rest
            // answers from the database error itself; the other families give a general internal
            // error and the detail stays in the log.
            writeError(req, res,
                       e.isUnavailable()             ? unavailableError(family)
                       : family == ErrorFamily::Rest ? mapDbError(e)
                                                     : internalError(family));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "torvane-backend: unexpected error on %s %s: %s\n",
                         req.method.c_str(), req.path.c_str(), e.what());
            writeError(req, res, internalError(family));
        }
    };
}

void registerAuthRoutes(Router& router, RouteServices& services);
void registerRestRoutes(Router& router, RouteServices& services);
void registerFunctionRoutes(Router& router, RouteServices& services);
void registerStorageRoutes(Router& router, RouteServices& services);

} // namespace torv::backend
