#pragma once
#include "http/http_message.h"

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace torv::backend {

// Routes by method and a whole-path pattern; the pattern's groups become req.matches.
class Router {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void put(const std::string& pattern, Handler handler);
    void patch(const std::string& pattern, Handler handler);
    void del(const std::string& pattern, Handler handler);

    // Runs the route of the request; HEAD runs the GET route. Without a route, sets 404 (400 for
    // a method HTTP does not have) and leaves the body empty.
    void dispatch(HttpRequest& req, HttpResponse& res) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    void add(const char* method, const std::string& pattern, Handler handler);
    std::vector<Route> routes_;
};

} // namespace torv::backend
