#include "http/router.h"

#include <array>
#include <string_view>

namespace torv::backend {

void Router::get(const std::string& pattern, Handler handler) { add("GET", pattern, handler); }
void Router::post(const std::string& pattern, Handler handler) { add("POST", pattern, handler); }
void Router::put(const std::string& pattern, Handler handler) { add("PUT", pattern, handler); }
void Router::patch(const std::string& pattern, Handler handler) { add("PATCH", pattern, handler); }
void Router::del(const std::string& pattern, Handler handler) { add("DELETE", pattern, handler); }

void Router::add(const char* method, const std::string& pattern, Handler handler)
{
    routes_.push_back(Route{method, std::regex(pattern), std::move(handler)});
}

void Router::dispatch(HttpRequest& req, HttpResponse& res) const
{
    const std::string method = req.method == "HEAD" ? std::string("GET") : req.method;
    for (const auto& route : routes_) {
        std::smatch match;
        if (route.method != method || !std::regex_match(req.path, match, route.pattern))
            continue;
        req.matches.assign(match.begin(), match.end());
        route.handler(req, res);
        return;
    }
    constexpr std::array<std::string_view, 7> known = {"GET",    "HEAD",  "POST",   "PUT",
                                                       "DELETE", "PATCH", "OPTIONS"};
    bool isKnown = false;
    for (const auto k : known)
        isKnown = isKnown || k == req.method;
    res.status = isKnown ? 404 : 400;
    res.body.clear();
}

} // namespace torv::backend
