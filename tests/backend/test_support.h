#pragma once
#include "db/database.h"
#include "http/backend_server.h"
#include "server_config.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// A database of its own on the PostgreSQL cluster named by TORV_TEST_DATABASE_URL, copied from a
// template migrated once per test program, and dropped at the end.
class TestDatabase {
public:
    enum class Start { Migrated, Empty };
    explicit TestDatabase(Start start = Start::Migrated);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Whether the servers of this run use PostgreSQL.
    static bool enabled();
    const std::string& url() const { return url_; }
    // The first column of the first row of a fixed query, for checks of what the servers stored.
    std::int64_t count(const std::string& sql) const;
    // A fixed statement, as another program on the database would run it.
    void execute(const std::string& sql) const;

private:
    std::string name_;
    std::string url_;
};

// A fresh database of each storage the run can reach, migrated as a server migrates it.
struct MigratedStorage {
    std::string name;
    std::unique_ptr<Database> db;
};

class MigratedStorages {
public:
    MigratedStorages();
    std::vector<MigratedStorage> all;

private:
    TempDir dir_;
    std::unique_ptr<TestDatabase> pg_;
};

// A real server on 127.0.0.1 with a random port and a temporary data dir, and a client for it.
// When the run uses PostgreSQL and the config names no database, it gets a fresh one.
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
    // Runs a fixed statement on the server's database, whichever it is.
    void sql(const std::string& statement) const;

    // How long a call waits for the server's reply (30 s unless set).
    void setReadTimeout(int seconds);
    const std::string& anonKey() const { return anonKey_; }
    const std::string& serviceKey() const { return serviceKey_; }
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return dir_.path; }

private:
    TempDir dir_;
    std::unique_ptr<TestDatabase> database_;
    std::string databaseUrl_; // empty: the SQLite file in the data dir
    std::unique_ptr<BackendServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::string anonKey_;
    std::string serviceKey_;
    int port_ = 0;
    int counter_ = 0;
};

// A loopback port where nothing answers: bound by this process for its lifetime, so no one else
// takes it, but never listening, so a connection is refused at once.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The server shared by the tests of one file (started once; tests use fresh users).
LiveServer& sharedServer();

// One named step of a scenario whose steps share state (ids made by earlier steps).
template <class State> struct Step {
    const char* name;
    std::function<void(State&)> run;
};

// Runs every step under its name: a failing step names itself and the later steps still run.
template <class State> void runSteps(State& state, const std::vector<Step<State>>& steps)
{
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run(state);
    }
}

std::string urlEncode(const std::string& text);
// The confirmation link a mail carries: the line that starts with the site's verify URL (empty
// when the mail has none).
std::string verifyLinkIn(const std::string& mailText, const std::string& siteUrl);

// A plain TCP connection to a test server for what an HTTP client library will not send: slow or
// broken heads, odd framing, idle sockets. Reads wait at most the given limit; none of them is a
// timing check, only a bound so that a fault fails instead of hanging.
class RawConnection {
public:
    // from: the local address to connect from (any 127.x.y.z works on loopback), so one test can
    // be several clients.
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the peer has closed or reset the connection.
    bool send(std::string_view bytes);
    // One response: status line, headers and a Content-Length body; status 0 when the connection
    // ended or the limit passed first. The answer to HEAD (toHead) has no body whatever its
    // Content-Length says.
    Reply readReply(std::chrono::milliseconds limit = std::chrono::seconds(20),
                    bool toHead = false);
    // Whether the server closes the connection within the limit (anything it sends is skipped).
    bool closedByServer(std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    std::string buffer_;
};

// A coach question as the app sends it: the welcome and the question as the history, on step 2
// of a console guide whose step names its tool and whose warnings name the battery.
nlohmann::json askBody(const std::string& question);

} // namespace torv::backend::test
