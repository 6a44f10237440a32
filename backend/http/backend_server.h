#pragma once
#include "server_config.h"

#include <memory>
#include <string>

namespace torv::backend {

// The whole server: data dir, secrets, database, services and the HTTP listener.
class BackendServer {
public:
    explicit BackendServer(ServerConfig config);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Opens the data dir, migrates, seeds, binds the port and writes DIR/server.json; returns once
    // the server accepts connections. Throws std::runtime_error on failure.
    void start();
    void stop();

    int port() const;
    std::string url() const;
    std::string anonKey() const;
    std::string serviceRoleKey() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace torv::backend
