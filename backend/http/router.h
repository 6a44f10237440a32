#pragma once
#include "http/http_message.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// Routes by method and a whole-path pattern; the pattern's groups become req.matches.
//
// Patterns are literal text with these groups only, written as regular expressions so that they
// read as such: ([A-Za-z0-9_]+) and ([A-Za-z0-9_-]+) match a name, ([^/]+) one path segment,
// (.+) the rest of the path. A pattern with anything else is refused when the route is added.
// Matching is a comparison of the literal prefix and a scan of the groups, once per request: the
// route found first (runsInline) is kept in the request for dispatch.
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
    // Whether the request's route may run on the connection's own thread; finds the route and
    // keeps it in the request.
    bool runsInline(HttpRequest& req) const;

private:
    enum class Piece { Literal, Name, NameOrDash, Segment, Rest };
    struct Part {
        Piece piece;
        std::string text; // the literal
    };
    struct Route {
        std::string method;
        std::string prefix; // the literal text before the first group
        std::vector<Part> parts;
        Handler handler;
        Runs runs;
    };
    void add(const char* method, const std::string& pattern, Handler handler, Runs runs);
    // The route's index, or -1; req.matches set from its groups.
    int find(HttpRequest& req) const;
    static bool matches(const Route& route, std::string_view path, std::vector<std::string>& out);
    std::vector<Route> routes_;
};

} // namespace torv::backend
