#include "test_support.h"

#include "util/crypto.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace torv::backend::test {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device rd;
    path = fs::temp_directory_path() /
           ("torv-backend-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string Reply::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

ServerConfig LiveServer::defaultConfig()
{
    ServerConfig config;
    config.port = 0;
    config.passwordCost = PasswordHasher::Cost::Minimum;
    config.accessLog = "off";
    config.threads = 4;
    return config;
}

LiveServer::LiveServer(ServerConfig config)
{
    config.dataDir = dir_.path.string();
    server_ = std::make_unique<BackendServer>(config);
    server_->start();
    port_ = server_->port();
    anonKey_ = server_->anonKey();
    serviceKey_ = server_->serviceRoleKey();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30);
}

LiveServer::~LiveServer()
{
    client_.reset();
    server_->stop();
}

Reply LiveServer::call(const std::string& method, const std::string& path, const std::string& body,
                       httplib::Headers headers, bool withApiKey)
{
    if (withApiKey)
        headers.emplace("apikey", anonKey_);
    httplib::Request req;
    req.method = method;
    req.path = path;
    req.headers = headers;
    req.body = body;
    if (!body.empty() && req.get_header_value("Content-Type").empty()) {
        req.headers.emplace("Content-Type", "application/json");
    }
    Reply reply;
    auto result = client_->send(req);
    if (!result) {
        ADD_FAILURE() << "request failed: " << method << " " << path << ": "
                      << httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
    reply.json = nlohmann::json::parse(result->body, nullptr, false);
    return reply;
}

Reply LiveServer::callAs(const std::string& token, const std::string& method,
                         const std::string& path, const std::string& body, httplib::Headers headers)
{
    headers.emplace("Authorization", "Bearer " + token);
    return call(method, path, body, std::move(headers));
}

std::string LiveServer::uniqueEmail()
{
    return "user" + std::to_string(++counter_) + "-" + randomAlnum(6) + "@example.org";
}

Session LiveServer::signUp(const std::string& email, const std::string& password)
{
    const std::string address = email.empty() ? uniqueEmail() : email;
    const auto reply = call("POST", "/auth/v1/signup",
                            nlohmann::json{{"email", address}, {"password", password}}.dump(),
                            {{"X-Supabase-Api-Version", "2024-01-01"}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    Session s;
    if (reply.json.is_object() && reply.json.contains("access_token")) {
        s.accessToken = reply.json["access_token"];
        s.refreshToken = reply.json["refresh_token"];
        s.userId = reply.json["user"]["id"];
        s.email = reply.json["user"]["email"];
    }
    return s;
}

std::string LiveServer::jwtSecret() const
{
    std::ifstream in(dir_.path / "jwt_secret");
    std::string secret;
    in >> secret;
    return secret;
}

RefusingPort::RefusingPort()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ADD_FAILURE() << "cannot bind a loopback port";
        return;
    }
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (fd_ >= 0)
        ::close(fd_);
}

LiveServer& sharedServer()
{
    static LiveServer server;
    return server;
}

std::string urlEncode(const std::string& text)
{
    std::ostringstream out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out << c;
        } else {
            out << '%' << std::uppercase << std::hex << (c >> 4) << (c & 15) << std::nouppercase
                << std::dec;
        }
    }
    return out.str();
}

} // namespace torv::backend::test
