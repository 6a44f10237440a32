/*
 * Gives the backend tests disposable surroundings: temporary directories, PostgreSQL databases,
 * and a running server with an HTTP client. TORV_TEST_DATABASE_URL steers the storage: when set,
 * databases are created on that cluster, migrated ones as copies of a template built once per
 * process; when not, the server uses a SQLite file in its temporary directory. Constructors set
 * things up and destructors remove them, so the order of teardown matters. Requests go through the
 * client or, where a test needs control over the bytes or the source address, through a raw
 * socket.
 */
#include "test_support.h"

#include "db/migrations.h"
#include "db/pg_database.h"
#include "db/sqlite_database.h"
#include "util/crypto.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

namespace torv::backend::test {

namespace fs = std::filesystem;

// Two random numbers in the name keep test processes that run side by side out of each other's
// files.
TempDir::TempDir()
{
    std::random_device rd;
    path = fs::temp_directory_path() /
           ("torv-backend-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
}

TempDir::~TempDir()
{
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the test process.
    std::error_code ec;
    fs::remove_all(path, ec);
}

// HTTP header names ignore case, so "content-length" finds "Content-Length". The first match wins,
// and a missing header looks the same as an empty one.
std::string Reply::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

namespace {

std::string clusterUrl()
{
    // An unset variable is a null pointer, which std::string must not be built from. Unset and
    // empty both mean that there is no cluster.
    const char* url = std::getenv("TORV_TEST_DATABASE_URL");
    return url == nullptr ? std::string() : std::string(url);
}

// Pass one statement per call: PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a
// transaction block.
void runOnCluster(const std::string& sql)
{
    PgConnection admin(clusterUrl());
    admin.execScript(sql);
}

// Migrated once; every test database is a file copy of it, much faster than migrating each.
const std::string& templateName()
{
    static const std::string name = [] {
        const std::string tpl = "torv_template_" + std::to_string(::getpid());
        // Clears a leftover from an earlier process with the same id, or from an attempt that
        // threw halfway: the static stays unset then, and the next call starts over.
        runOnCluster("DROP DATABASE IF EXISTS " + tpl);
        runOnCluster("CREATE DATABASE " + tpl);
        {
            // The inner block closes the pool before the name is returned. PostgreSQL does not
            // copy a template database while other sessions are connected to it.
            PgDatabase db(postgresUrlWithDatabase(clusterUrl(), tpl), 1);
            db.with([](Connection& c) { applyMigrations(c); });
        }
        return tpl;
    }();
    return name;
}

} // namespace

bool TestDatabase::enabled() { return !clusterUrl().empty(); }

TestDatabase::TestDatabase(Start start)
{
    static std::mutex mutex;
    static int counter = 0;
    // Guards the counter and is held until the database exists, so threads get different names and
    // create their databases one after another.
    std::lock_guard lock(mutex);
    const std::string& tpl = templateName();
    // The process id separates test processes, the counter the databases within one: process 4711
    // makes torv_4711_1, then torv_4711_2.
    name_ = "torv_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // A file copy is twice as fast as the default WAL-logged one on the test cluster (no fsync).
    runOnCluster(
        "CREATE DATABASE " + name_ +
        (start == Start::Migrated ? " TEMPLATE " + tpl + " STRATEGY FILE_COPY" : std::string()));
    url_ = postgresUrlWithDatabase(clusterUrl(), name_);
}

TestDatabase::~TestDatabase()
{
    try {
        // FORCE ends sessions still open on the database, which would otherwise block the drop. A
        // failure is recorded on the test, as the destructor must not throw.
        runOnCluster("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot drop " << name_ << ": " << e.what();
    }
}

// The statement must return an integer in its first column; no row or another type throws. The
// connection is new, so it sees only what others have committed.
std::int64_t TestDatabase::count(const std::string& sql) const
{
    PgConnection c(url_);
    return std::get<std::int64_t>(c.query(sql).at(0).at(0));
}

void TestDatabase::execute(const std::string& sql) const
{
    PgConnection c(url_);
    c.execScript(sql);
}

MigratedStorages::MigratedStorages()
{
    // One of the first two arguments is left empty: a file path selects SQLite, a URL PostgreSQL.
    // Without a cluster SQLite is the only entry, and tests that loop over all still run.
    all.push_back({"sqlite", openDatabase("", (dir_.path / "rules.db").string(), 8)});
    if (TestDatabase::enabled()) {
        pg_ = std::make_unique<TestDatabase>();
        all.push_back({"postgres", openDatabase(pg_->url(), "", 8)});
    }
    for (auto& s : all)
        s.db->with([](Connection& c) { applyMigrations(c); });
}

ServerConfig LiveServer::defaultConfig()
{
    ServerConfig config;
    // Port 0 lets the system pick a free one, so servers can run side by side.
    config.port = 0;
    config.passwordCost = PasswordHasher::Cost::Minimum;
    config.accessLog = "off";
    config.threads = 4;
    // The tests sign up many users from one address; the cap's own tests set it.
    config.requestsPerClientPerHour = 0;
    return config;
}

LiveServer::LiveServer(ServerConfig config)
{
    // Replaces whatever the caller set, because jwtSecret() and sql() look for the server's files
    // in this directory.
    config.dataDir = dir_.path.string();
    // A database URL given by the caller is kept; only without one is a fresh database made.
    if (config.databaseUrl.empty() && TestDatabase::enabled()) {
        database_ = std::make_unique<TestDatabase>();
        config.databaseUrl = database_->url();
    }
    databaseUrl_ = config.databaseUrl;
    server_ = std::make_unique<BackendServer>(config);
    server_->start();
    // Known only after start(), since the configured port may be 0.
    port_ = server_->port();
    anonKey_ = server_->anonKey();
    serviceKey_ = server_->serviceRoleKey();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30);
}

void LiveServer::setReadTimeout(int seconds) { client_->set_read_timeout(seconds); }

LiveServer::~LiveServer()
{
    // Runs in this order: the client lets go of its connection, the server stops, then it is
    // destroyed. Members are destroyed only after this body, so the database and the directory
    // outlive the server that uses them.
    client_.reset();
    server_->stop();
    server_.reset();
}

Reply LiveServer::call(const std::string& method, const std::string& path, const std::string& body,
                       httplib::Headers headers, bool withApiKey)
{
    // Adds and does not replace: a caller that passes its own apikey header should turn withApiKey
    // off, or both are sent.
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
    // No answer at all marks the test as failed and returns an untouched Reply. An HTTP error
    // status is a normal reply and left to the caller to judge.
    if (!result) {
        ADD_FAILURE() << "request failed: " << method << " " << path << ": "
                      << httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
    // Parsing without exceptions: a body that is not JSON gives a discarded value, for which
    // is_object() is false.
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
    // The counter keeps addresses apart within one server, the random part between servers that
    // share a database.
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
    // Reading a missing key of a const JSON object is undefined, so a refused sign-up must not get
    // past this check. It returns an empty Session besides the failure recorded above.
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

void LiveServer::sql(const std::string& statement) const
{
    // Reaches the storage directly, past the API, and must pick the same one the server was
    // started on.
    if (databaseUrl_.empty()) {
        SqliteConnection c((dir_.path / "torvane.db").string());
        c.execute(statement);
    } else {
        PgConnection c(databaseUrl_);
        c.execute(statement);
    }
}

// Binds a port but never listens on it, so connections to it are refused. Keeping the socket open
// stops other programs from taking the port meanwhile.
RefusingPort::RefusingPort()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    // getsockname tells which port the system chose for the 0 above; the conditions run left to
    // right, so it is asked only after a successful bind.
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
    // Started by the first test that asks and kept until the process exits. Tests on it share its
    // users and data, so they should not count on an empty server.
    static LiveServer server;
    return server;
}

std::string urlEncode(const std::string& text)
{
    std::ostringstream out;
    // Unsigned, because bytes above 127 could otherwise be negative, which isalnum does not accept
    // and the shift would spoil. The two bytes of "ä" become %C3%A4.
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

std::string verifyLinkIn(const std::string& mailText, const std::string& siteUrl)
{
    const auto start = mailText.find(siteUrl + "/auth/v1/verify?");
    if (start == std::string::npos)
        return {};
    // The link ends at the line break. If none follows, the length becomes huge and substr stops
    // at the end of the text.
    return mailText.substr(start, mailText.find("\r\n", start) - start);
}

RawConnection::RawConnection(int port, const std::string& from)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to the given address first makes the server see the connection as coming from there,
    // so one machine can act as several clients.
    if (fd_ < 0 || ::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        // Keeps the destructor from closing the descriptor twice. On -1 send() fails and reads run
        // into their time limit.
        fd_ = -1;
    }
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RawConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed connection into an error instead of a signal that ends the process.
        const auto n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool RawConnection::fill(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{fd_, POLLIN, 0};
    // The time left is checked first, because poll waits without end on a negative timeout.
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
        return false;
    char chunk[16384];
    const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

Reply RawConnection::readReply(std::chrono::milliseconds limit, bool toHead)
{
    // One deadline covers head and body together, so a server that sends slowly cannot stretch the
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Reply reply;
    size_t headEnd = std::string::npos;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(deadline))
            return reply;
    }
    std::istringstream head(buffer_.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    httplib::Headers headers;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const auto start = line.find_first_not_of(' ', colon + 1);
        headers.emplace(line.substr(0, colon),
                        start == std::string::npos ? std::string() : line.substr(start));
    }
    reply.headers = headers;
    const auto lengthText = reply.header("Content-Length");
    // The answer to a HEAD request may name a length but carries no body, so waiting for one would
    // time out. A reply without Content-Length is read as having no body.
    const size_t length = lengthText.empty() || toHead ? 0 : std::stoul(lengthText);
    while (buffer_.size() < headEnd + 4 + length) {
        if (!fill(deadline))
            return reply;
    }
    // In "HTTP/1.1 200 OK" the code starts at position 9. It is set only once the body is
    // complete, so a reply cut short keeps its initial status.
    reply.status = std::stoi(buffer_.substr(9, 3));
    reply.body = buffer_.substr(headEnd + 4, length);
    reply.json = nlohmann::json::parse(reply.body, nullptr, false);
    // Removes just this reply; bytes of the next one, if already received, stay for the next call.
    buffer_.erase(0, headEnd + 4 + length);
    return reply;
}

bool RawConnection::closedByServer(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Less than a millisecond left rounds down to 0, and the deadline may pass between the two
        // clock reads, so at least 1 is used.
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0)
            return false;
        char chunk[16384];
        // Arriving data is thrown away while waiting for the end of the connection, so replies
        // still wanted must be read before. A reset counts as closed too.
        if (::recv(fd_, chunk, sizeof chunk, 0) <= 0)
            return true;
    }
    return false;
}

// The question appears twice, as its own field and as the last user message of the history. The
// guide is fixed, so tests differ only in what is asked.
nlohmann::json askBody(const std::string& question)
{
    return {{"type", "ask"},
            {"question", question},
            {"history", nlohmann::json::array({{{"role", "assistant"}, {"content", "Welcome"}},
                                               {{"role", "user"}, {"content", question}}})},
            {"guide",
             {{"title", "Nintendo Switch Teardown"},
              {"difficulty", "Moderate"},
              {"confidence_tier", "VERIFIED GUIDE"},
              {"goal", "Open the console."},
              {"current_step", 2},
              {"total_steps", 9},
              {"step_text", "Remove the four tri-point screws from the back panel."},
              {"step_tools", {"Tri-point Y00 screwdriver"}},
              {"tools_needed", {"Tri-point Y00 screwdriver", "Phillips #00 screwdriver"}},
              {"warnings", {"Disconnect the battery before the other cables."}}}}};
}

} // namespace torv::backend::test
