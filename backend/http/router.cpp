/*
 * Keeps a list of routes and picks one by method and path. Registration compiles each pattern
 * once; runsInline and dispatch then both search through find, so they agree on the route. Nothing
 * here locks, so add every route before requests are served.
 */
#include "http/router.h"

#include <array>
#include <string_view>

namespace torv::backend {

void Router::get(const std::string& pattern, Handler handler, Runs runs)
{
    add("GET", pattern, std::move(handler), runs);
}
void Router::post(const std::string& pattern, Handler handler, Runs runs)
{
    add("POST", pattern, std::move(handler), runs);
}
void Router::put(const std::string& pattern, Handler handler)
{
    add("PUT", pattern, std::move(handler), Runs::OnWorker);
}
void Router::patch(const std::string& pattern, Handler handler)
{
    add("PATCH", pattern, std::move(handler), Runs::OnWorker);
}
void Router::del(const std::string& pattern, Handler handler)
{
    add("DELETE", pattern, std::move(handler), Runs::OnWorker);
}

void Router::add(const char* method, const std::string& pattern, Handler handler, Runs runs)
{
    routes_.push_back(Route{method, std::regex(pattern), std::move(handler), runs});
}

// The first match in order of registration wins. match points into req.path, so that string must
// stay unchanged while match is in use.
const Router::Route* Router::find(const HttpRequest& req, std::smatch& match) const
{
    const std::string method = req.method == "HEAD" ? std::string("GET") : req.method;
    for (const auto& route : routes_) {
        if (route.method == method && std::regex_match(req.path, match, route.pattern))
            return &route;
    }
    return nullptr;
}

bool Router::runsInline(const HttpRequest& req) const
{
    std::smatch match;
    const Route* route = find(req, match);
    return route != nullptr && route->runs == Runs::Inline;
}

void Router::dispatch(HttpRequest& req, HttpResponse& res) const
{
    std::smatch match;
    if (const Route* route = find(req, match)) {
        // Copies the groups out for the handler: index 0 is the whole path, index 1 the first
        // group.
        req.matches.assign(match.begin(), match.end());
        route->handler(req, res);
        return;
    }
    constexpr std::array<std::string_view, 7> known = {"GET",    "HEAD",  "POST",   "PUT",
                                                       "DELETE", "PATCH", "OPTIONS"};
    bool isKnown = false;
    for (const auto k : known)
        isKnown = isKnown || k == req.method;
    // A known path asked with another known method also ends here, as 404.
    res.status = isKnown ? 404 : 400;
    res.body.clear();
}

} // namespace torv::backend
