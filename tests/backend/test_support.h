#pragma once
#include "http/backend_server.h"
#include "server_config.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace torv::backend::test {

struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;
    httplib::Headers headers;
    std::string header(const std::string& name) const;
};

struct Session {
    std::string accessToken;
    std::string refreshToken;
    std::string userId;
    std::string email;
};

// A real server on 127.0.0.1 with a random port and a temporary data dir, and a client for it.
class LiveServer {
public:
    explicit LiveServer(ServerConfig config = defaultConfig());
    ~LiveServer();

    static ServerConfig defaultConfig();

    Reply call(const std::string& method, const std::string& path, const std::string& body = {},
               httplib::Headers headers = {}, bool withApiKey = true);
    Reply callAs(const std::string& token, const std::string& method, const std::string& path,
                 const std::string& body = {}, httplib::Headers headers = {});

    Session signUp(const std::string& email = {}, const std::string& password = "correct horse");
    std::string uniqueEmail();
    std::string jwtSecret() const;

    const std::string& anonKey() const { return anonKey_; }
    const std::string& serviceKey() const { return serviceKey_; }
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return dir_.path; }

private:
    TempDir dir_;
    std::unique_ptr<BackendServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::string anonKey_;
    std::string serviceKey_;
    int port_ = 0;
    int counter_ = 0;
};

// The server shared by the tests of one file (started once; tests use fresh users).
LiveServer& sharedServer();

std::string urlEncode(const std::string& text);

} // namespace torv::backend::test
