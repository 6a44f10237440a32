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
    // Where a route runs. Inline is for routes that only compute in memory and never wait (no
    // database, no password hashing, no network): they skip the hand-over to a worker and back.
    enum class Runs { OnWorker, Inline };

    void get(const std::string& pattern, Handler handler, Runs runs = Runs::OnWorker);
    void post(const std::string& pattern, Handler handler, Runs runs = Runs::OnWorker);
    void put(const std::string& pattern, Handler handler);
    void patch(const std::string& pattern, Handler handler);
    void del(const std::string& pattern, Handler handler);

    // Runs the route of the request; HEAD runs the GET route. Without a route, sets 404 (400 for
    // a method HTTP does not have) and leaves the body empty.
    void dispatch(HttpRequest& req, HttpResponse& res) const;
    // Whether the request's route may run on the connection's own thread.
    bool runsInline(const HttpRequest& req) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        Runs runs;
    };
    void add(const char* method, const std::string& pattern, Handler handler, Runs runs);
    const Route* find(const HttpRequest& req, std::smatch& match) const;
    std::vector<Route> routes_;
};

} // namespace torv::backend
