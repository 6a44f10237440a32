/*
 * Keeps routes as patterns parsed in advance and finds the one for a request. add() cuts a pattern
 * into parts once; find() goes through the routes in the order they were added and lets matches()
 * compare the parts with the path; dispatch() runs the handler. The search result travels in the
 * request as req.route and req.routeFound, so a dispatch after runsInline does not search again.
 * Nothing here locks routes_, so add every route before requests are served on several threads.
 */
#include "http/router.h"

#include <array>
#include <stdexcept>

namespace torv::backend {

namespace {

bool isNameChar(char c, bool dash)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (dash && c == '-');
}

} // namespace

void Router::get(const std::string& pattern, Handler handler, Runs runs)
{
    add("GET", pattern, std::move(handler), runs);
}
void Router::post(const std::string& pattern, Handler handler, Runs runs)
{
    add("POST", pattern, std::move(handler), runs);
}
// PUT, PATCH and DELETE routes take no Runs argument and are marked OnWorker.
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

// Reads the pattern from left to right, collecting plain characters until a group starts.
// "/a/([^/]+)/b" becomes Literal "/a/", Segment, Literal "/b", with "/a/" as the prefix. Throws
// std::invalid_argument before the route is stored, so a refused pattern leaves routes_ unchanged.
void Router::add(const char* method, const std::string& pattern, Handler handler, Runs runs)
{
    static constexpr std::array<std::pair<std::string_view, Piece>, 4> groups{{
        {"([A-Za-z0-9_]+)", Piece::Name},
        {"([A-Za-z0-9_-]+)", Piece::NameOrDash},
        {"([^/]+)", Piece::Segment},
        {"(.+)", Piece::Rest},
    }};
    Route route{method, {}, {}, std::move(handler), runs};
    std::string_view rest = pattern;
    std::string literal;
    while (!rest.empty()) {
        bool grouped = false;
        for (const auto& [text, piece] : groups) {
            if (rest.substr(0, text.size()) != text)
                continue;
            if (!literal.empty())
                route.parts.push_back({Piece::Literal, std::move(literal)});
            // A moved-from string has an unspecified value, so it is emptied before the next
            // literal is collected.
            literal.clear();
            route.parts.push_back({piece, {}});
            rest.remove_prefix(text.size());
            grouped = true;
            break;
        }
        if (grouped)
            continue;
        const char c = rest.front();
        // No group started here, so a character with a meaning in regular expressions would
        // otherwise be matched as plain text. This also refuses a plain dot in a path.
        if (std::string_view("()[]{}.*+?|\\^$").find(c) != std::string_view::npos)
            throw std::invalid_argument("route pattern with an unsupported part: " + pattern);
        literal.push_back(c);
        rest.remove_prefix(1);
    }
    if (!literal.empty())
        route.parts.push_back({Piece::Literal, std::move(literal)});
    // Rest takes the whole remaining path, so a part after it could never match. Writing i + 1 <
    // size() also keeps an empty pattern from wrapping around below zero.
    for (size_t i = 0; i + 1 < route.parts.size(); ++i) {
        if (route.parts[i].piece == Piece::Rest)
            throw std::invalid_argument("(.+) must end a route pattern: " + pattern);
    }
    // A copy of the first literal, which lets find() reject most paths with one comparison. It
    // stays empty when the pattern starts with a group, and then rejects nothing.
    if (!route.parts.empty() && route.parts.front().piece == Piece::Literal)
        route.prefix = route.parts.front().text;
    routes_.push_back(std::move(route));
}

// Fills out like a regex match: the whole path at index 0, the groups from 1. With "/x/([^/]+)",
// the path "/x/ab" gives {"/x/ab", "ab"}. On false, out may hold the groups read so far.
bool Router::matches(const Route& route, std::string_view path, std::vector<std::string>& out)
{
    out.clear();
    out.emplace_back(path);
    for (size_t i = 0; i < route.parts.size(); ++i) {
        const Part& part = route.parts[i];
        switch (part.piece) {
        case Piece::Literal:
            if (path.substr(0, part.text.size()) != part.text)
                return false;
            path.remove_prefix(part.text.size());
            continue;
        case Piece::Rest:
            if (path.empty())
                return false;
            out.emplace_back(path);
            path = {};
            continue;
        case Piece::Name:
        case Piece::NameOrDash:
        case Piece::Segment: {
            size_t n = 0;
            if (part.piece == Piece::Segment) {
                n = std::min(path.find('/'), path.size());
            } else {
                const bool dash = part.piece == Piece::NameOrDash;
                while (n < path.size() && isNameChar(path[n], dash))
                    ++n;
            }
            // A group takes all it can; what follows in the patterns in use (a "/" or the end)
            // never starts with a character the group takes, so no backtracking is needed.
            if (n == 0)
                return false;
            out.emplace_back(path.substr(0, n));
            path.remove_prefix(n);
            continue;
        }
        }
    }
    // The pattern must cover the whole path: "/x/ab/c" leaves "/c" after the segment above and is
    // no match.
    return path.empty();
}

// The first matching route wins, so a specific pattern must be added before a general one that
// also fits its paths.
int Router::find(HttpRequest& req) const
{
    const std::string_view method = req.method == "HEAD" ? std::string_view("GET") : req.method;
    for (size_t i = 0; i < routes_.size(); ++i) {
        const Route& route = routes_[i];
        if (route.method != method || req.path.compare(0, route.prefix.size(), route.prefix) != 0)
            continue;
        if (matches(route, req.path, req.matches))
            return static_cast<int>(i);
    }
    // A failed matches() leaves its path and groups behind; without this they would look like a
    // match.
    req.matches.clear();
    return -1;
}

bool Router::runsInline(HttpRequest& req) const
{
    req.route = find(req);
    // Set even when no route was found, so dispatch takes the -1 as the answer instead of
    // searching again.
    req.routeFound = true;
    return req.route >= 0 && routes_[static_cast<size_t>(req.route)].runs == Runs::Inline;
}

void Router::dispatch(HttpRequest& req, HttpResponse& res) const
{
    // The route runsInline found, unless nobody asked it.
    if (!req.routeFound)
        req.route = find(req);
    req.routeFound = true;
    if (req.route >= 0) {
        routes_[static_cast<size_t>(req.route)].handler(req, res);
        return;
    }
    constexpr std::array<std::string_view, 7> known = {"GET",    "HEAD",  "POST",   "PUT",
                                                       "DELETE", "PATCH", "OPTIONS"};
    bool isKnown = false;
    for (const auto k : known)
        isKnown = isKnown || k == req.method;
    // A known method gets 404 even if the path exists under another method; there is no separate
    // answer for that case.
    res.status = isKnown ? 404 : 400;
    res.body.clear();
}

} // namespace torv::backend
