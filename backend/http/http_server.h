#pragma once
#include "http/http_message.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace torv::backend {

struct HttpServerSettings {
    std::string host = "127.0.0.1";
    int port = 0;      // 0: any free port
    int ioThreads = 2; // run the connections
    int workers = 8;   // run the handlers, which may block
    std::size_t headerLimit = 16 * 1024;
    std::size_t bodyLimit = 1024 * 1024;
    std::chrono::milliseconds headDeadline{10'000}; // request line and headers, from the first byte
    std::chrono::milliseconds bodyDeadline{30'000}; // each body, and each response write
    std::chrono::milliseconds idleTimeout{10'000};  // between requests of a kept-alive connection
    int maxConnectionsPerClient = 128;
    int maxConnections = 1000;
    std::string tlsCertFile; // PEM; with tlsKeyFile, serve https
    std::string tlsKeyFile;
    std::vector<std::string> trustedProxies;
};

// Asynchronous HTTP/1.1 (and https) on a few I/O threads. Each request is read under the limits and
// deadlines above, then handed to a worker thread, so a blocking handler never holds up other
// connections.
class HttpServer {
public:
    // Runs on a worker thread (or inline, see below) with the complete request.
    using Handler = std::function<void(HttpRequest&, HttpResponse&)>;
    // Fills the body of an answer the server gives on its own (res.status is 400, 413 or 431; the
    // request holds what was read of it). Runs on an I/O thread; must not block.
    using Refusal = std::function<void(const HttpRequest&, HttpResponse&)>;
    // True for a request whose handler never waits: it runs on the I/O thread, without the two
    // thread hand-overs.
    // It may keep what it learnt about the request (its route) in the request.
    using RunsInline = std::function<bool(HttpRequest&)>;

    HttpServer(HttpServerSettings settings, Handler handler, Refusal refusal,
               RunsInline runsInline);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the port and returns it; connections wait in the backlog until run(). Throws
    // std::runtime_error.
    int listen();
    // Starts the I/O threads and accepting.
    void run();
    // Stops accepting, drops the connections and waits for running handlers; safe to call twice.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace torv::backend
