#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torv::backend {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the routes see it: the transport is not visible here, so the routes and the error
// writing compile without the network library.
struct HttpRequest {
    std::string method;
    std::string target; // as sent: path and query string, still encoded
    std::string path;   // percent-decoded
    std::vector<std::pair<std::string, std::string>> params; // decoded, in the order sent
    HeaderList headers;
    std::string body;
    std::vector<std::string> matches; // [0] the whole path, then the route's captures
    int route = -1;                   // the router's finding, kept for dispatch
    bool routeFound = false;          // whether the router looked already
    std::string remoteAddr;           // the peer of the connection
    std::string client;               // who sent it: the peer, or a trusted proxy's first hop

    // Header names compare without case; index picks among repeated headers.
    std::string header(std::string_view name, std::size_t index = 0) const;
    std::size_t headerCount(std::string_view name) const;
    bool hasParam(std::string_view key) const;
    std::string param(std::string_view key) const;
};

// A body read from an open file while it is sent, so a large file never sits in memory.
struct FileBody {
    std::shared_ptr<std::FILE> file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool sendBytes = true; // false for HEAD: the length is announced, nothing follows
    // Drops the connection after this many body bytes (a testing aid for broken transfers).
    std::uint64_t cutAfter = std::numeric_limits<std::uint64_t>::max();
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    std::string body;
    std::optional<FileBody> file; // when set, sent instead of body

    void setHeader(std::string name, std::string value);
    // The body with its Content-Type; replaces an earlier one.
    void setContent(std::string content, std::string_view contentType);
    std::string header(std::string_view name) const;
};

// The address a request is counted against (sign-in throttling).
inline const std::string& clientAddress(const HttpRequest& req) { return req.client; }

// The client as the trusted proxies saw it: each proxy appends the address it was reached from,
// so the chain is read from the right (the peer first), over every trusted proxy, to the first
// address that is not one; what lies left of it is whatever that client chose to send. A hop that
// is no address ends the reading at the last address a trusted proxy vouched for.
std::string resolveClientAddress(const std::string& peer, std::string_view forwardedFor,
                                 const std::vector<std::string>& trustedProxies);
// Every X-Forwarded-For field of the request, joined in order with ", " (as one list).
std::string forwardedForChain(const HeaderList& headers);

// Splits the target into the decoded path and query parameters.
void parseTarget(HttpRequest& req);

std::string percentDecodePath(std::string_view text);
bool isValidUtf8(std::string_view text);
// Whether the decoded path and every query key and value are UTF-8.
bool requestTextIsUtf8(const HttpRequest& req);

} // namespace torv::backend
