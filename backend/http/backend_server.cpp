/*
 * Assembles the whole backend from a ServerConfig and runs it. start() loads or creates the
 * signing secret, opens and migrates the database, builds repositories and services on top of it,
 * binds the listener, registers the routes and finally writes server.json. Everything lives in
 * Impl, and the services refer to one another by reference, so the order of construction is also
 * the order of dependence. Each request enters through Impl::handle, which checks its text, hands
 * it to the router and logs the outcome. stop() ends the HTTP server, and the destructors release
 * the rest.
 */
#include "http/backend_server.h"

#include "db/database.h"
#include "db/migrations.h"
#include "http/access_log.h"
#include "http/http_server.h"
#include "http/route_support.h"
#include "http/router.h"
#include "http/routes_releases.h"
#include "media/media_service.h"
#include "repo/guide_quota_repository.h"
#include "repo/guide_repository.h"
#include "repo/login_failure_repository.h"
#include "repo/request_count_repository.h"
#include "repo/row_repository.h"
#include "repo/user_repository.h"
#include "seed/seeder.h"
#include "service/auth_service.h"
#include "service/built_in_coach.h"
#include "service/chat_completions_coach.h"
#include "service/chat_service.h"
#include "service/guide_generator.h"
#include "service/guide_quota.h"
#include "service/mail_outbox.h"
#include "service/model_coach.h"
#include "service/rest_service.h"
#include "service/search_service.h"
#include "service/shared_login_throttle.h"
#include "service/smtp_transport.h"
#include "util/crypto.h"
#include "util/jwt.h"
#include "util/text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torv::backend {

namespace {

namespace fs = std::filesystem;

// Long-lived keys with fixed claims: the same secret always yields the same keys, so the anon key
// built into the app stays valid across restarts.
constexpr std::int64_t kKeyIssuedAt = 1767225600;  // 2026-01-01
constexpr std::int64_t kKeyExpiresAt = 2082758400; // 2036-01-01

// Writes content to a temporary file beside the target and renames it into place, so a reader
// finds the old file or the complete new one. Any failure throws before the rename and leaves the
// target as it was.
void writePrivateFile(const fs::path& path, const std::string& content)
{
    const fs::path temp = path.string() + ".tmp";
    // The mode given to open() counts only when the file is created. A leftover .tmp file keeps
    // its old mode, which is why fchmod sets 0600 again before any content is written.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temp.string());
    ::fchmod(fd, 0600);
    size_t written = 0;
    // write() may take only part of the data, so the loop goes on from the first byte not yet
    // written.
    while (written < content.size()) {
        const auto n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + temp.string());
        }
        written += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // On one file system rename replaces an existing target in a single step; the .tmp name in the
    // same directory keeps both on one.
    fs::rename(temp, path);
}

// Written whole under a name of its own, then linked in place: the link fails when the name is
// taken, so of several servers starting together on one shared file exactly one creates it and
// none reads it half-written.
void createSecretOnce(const fs::path& path)
{
    const fs::path temp = path.string() + "." + randomHex(8) + ".tmp";
    // O_EXCL refuses a name that exists, so two servers can never share a temporary file.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + temp.string());
    const std::string content = randomHex(32) + "\n";
    // The content must be complete and synced before the link gives it its final name. A short
    // write counts as a failure here and is not continued.
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    // EEXIST is a success too: another server created the secret first, and its file is the one to
    // use. The && keeps link() from running after a failed write.
    const bool linked = written && (::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
    ::unlink(temp.c_str());
    if (!linked)
        throw std::runtime_error("cannot write " + path.string());
}

// Returns the secret from the file, creating the file first if needed. The value is read back even
// after creation, so a server that lost the race to create it ends up with the winner's secret.
std::string loadOrCreateSecret(const fs::path& path)
{
    // This test only saves work. Two servers may both find nothing here, and the link in
    // createSecretOnce settles which file stays.
    if (!fs::exists(path))
        createSecretOnce(path);
    struct stat st {};
    // Any group or other permission bit triggers the change: a file with mode 0644 has 044 in that
    // mask and is set to 0600.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(path.c_str(), 0600);
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto secret = trim(buffer.str());
    // Counted after trimming, so the closing newline does not help a short secret over the limit.
    // An empty or unreadable file gives an empty text and is refused here as well.
    if (secret.size() < 32)
        throw std::runtime_error(path.string() + " holds no usable secret");
    return secret;
}

// Chooses the coach by provider name. A name other than "openai" or "model", the empty one
// included, gives the built-in coach.
std::unique_ptr<Coach> makeCoach(const ServerConfig& config)
{
    if (config.coachProvider == "openai") {
        // The key file is read in this branch only, so the other providers can be used without
        // one.
        return std::make_unique<ChatCompletionsCoach>(ChatCompletionsSettings{
            config.coachBaseUrl, config.coachModel, loadCoachApiKey(config.coachKeyFile),
            config.coachTimeoutSeconds});
    }
    if (config.coachProvider == "model") {
        // With a base URL the engine is already running elsewhere: attach to it.
        if (!config.coachBaseUrl.empty()) {
            // The empty braces stand in the place of the API key: an attached engine is called
            // without one.
            return std::make_unique<ChatCompletionsCoach>(ChatCompletionsSettings{
                config.coachBaseUrl, config.coachModel, {}, config.coachTimeoutSeconds});
        }
        ModelCoachSettings settings;
        settings.model = config.coachModel;
        settings.engineBinary = config.coachEngine;
        // The engine's log goes into the data directory, beside the server's own files.
        settings.logFile = (std::filesystem::path(config.dataDir) / "coach-engine.log").string();
        settings.threads = config.coachThreads;
        settings.timeoutSeconds = config.coachTimeoutSeconds;
        return std::make_unique<ModelCoach>(std::move(settings));
    }
    return std::make_unique<BuiltInCoach>();
}

// SMTP wins when both an SMTP URL and a mail directory are set. With neither the result is null,
// and AuthService is handed that null pointer.
std::unique_ptr<MailTransport> makeMailTransport(const ServerConfig& config)
{
    if (!config.smtpUrl.empty()) {
        return std::make_unique<SmtpTransport>(SmtpSettings{
            config.smtpUrl, config.smtpPasswordFile, config.smtpCaFile, config.mailFrom, 30});
    }
    if (!config.mailDir.empty())
        return std::make_unique<MailOutbox>(config.mailDir);
    return nullptr;
}

// Names other than "off" and "stderr" all select the log file, so a misspelled setting still logs.
AccessLog::Target logTarget(const std::string& name)
{
    if (name == "off")
        return AccessLog::Target::Off;
    if (name == "stderr")
        return AccessLog::Target::Stderr;
    return AccessLog::Target::File;
}

// Carries the settings over to the listener's own structure. The config's plain second counts
// become chrono durations, and its threads value becomes the number of workers, separate from the
// I/O threads.
HttpServerSettings httpSettings(const ServerConfig& config)
{
    HttpServerSettings s;
    s.host = config.host;
    s.port = config.port;
    s.ioThreads = config.ioThreads;
    s.workers = config.threads;
    s.headerLimit = config.maxHeaderBytes;
    s.bodyLimit = config.maxBodyBytes;
    s.headDeadline = std::chrono::seconds(config.headTimeoutSeconds);
    s.bodyDeadline = std::chrono::seconds(config.bodyTimeoutSeconds);
    s.idleTimeout = std::chrono::seconds(config.idleTimeoutSeconds);
    s.maxConnectionsPerClient = config.maxConnectionsPerClient;
    s.maxConnections = config.maxConnections;
    s.tlsCertFile = config.tlsCertFile;
    s.tlsKeyFile = config.tlsKeyFile;
    s.trustedProxies = config.trustedProxies;
    return s;
}

} // namespace

// Owns every part of the running server. Members are destroyed in reverse order of declaration, so
// a part that holds a reference belongs below the part it refers to: generator comes after coach,
// and chat after generator.
struct BackendServer::Impl {
    explicit Impl(ServerConfig c)
        : config(std::move(c))
    {
    }
    // Nothing may call into the services while they go: first the requests, then the database's
    // change watch.
    ~Impl()
    {
        // http is still null when start() was never called or threw before the listener was made.
        if (http)
            http->stop();
        http.reset();
        db.reset();
    }

    // One request on a worker thread: a path or query string that is not UTF-8 is refused before
    // any route reads it; a failure no route caught is a 500 in the family's shape.
    void handle(HttpRequest& req, HttpResponse& res)
    {
        accessLog->markStart();
        try {
            if (!requestTextIsUtf8(req))
                writeError(req, res, invalidTextError(familyForPath(req.path)));
            else
                router.dispatch(req, res);
            // A route may set only an error status. Such an answer gets a body here, while one
            // that already has a body is left alone.
            if (res.status >= 400 && res.body.empty())
                writeRefusal(req, res);
        } catch (const DbError& e) {
            // Starts from a fresh response, so nothing a route had set before it failed gets mixed
            // into the error answer.
            res = HttpResponse{};
            writeError(req, res,
                       e.isUnavailable() ? unavailableError(familyForPath(req.path))
                                         : internalError(familyForPath(req.path)));
        } catch (const std::exception&) {
            res = HttpResponse{};
            writeError(req, res, internalError(familyForPath(req.path)));
        }
        // Stands after the try block so that failed requests are logged too, with the status that
        // was finally chosen.
        accessLog->write(req, res);
    }

    ServerConfig config;
    std::unique_ptr<JwtCodec> jwt;
    std::unique_ptr<Database> db;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<RequestCountRepository> requestCounts;
    std::unique_ptr<MailTransport> mail;
    std::unique_ptr<RowRepository> rows;
    std::unique_ptr<GuideRepository> guides;
    std::unique_ptr<LoginFailureRepository> loginFailures;
    std::unique_ptr<PasswordHasher> hasher;
    std::unique_ptr<SignInThrottle> throttle;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<RestService> rest;
    std::unique_ptr<SearchService> search;
    std::unique_ptr<Coach> coach;
    std::unique_ptr<GuideQuotaRepository> guideCounts;
    std::unique_ptr<GuideQuota> guideQuota;
    std::unique_ptr<GuideGenerator> generator;
    std::unique_ptr<ChatService> chat;
    std::unique_ptr<MediaService> media;
    std::unique_ptr<RequestAuth> requestAuth;
    std::unique_ptr<RouteServices> routes;
    std::unique_ptr<AccessLog> accessLog;
    // Filled by start() before http->run(), and only read while requests are being served.
    Router router;
    std::unique_ptr<HttpServer> http;
    int port = 0;
    std::string url;
    std::string anonKey;
    std::string serviceKey;
};

// Only stores the configuration; files, database and sockets are first touched in start().
BackendServer::BackendServer(ServerConfig config)
    : impl_(std::make_unique<Impl>(std::move(config)))
{
}

BackendServer::~BackendServer() { stop(); }

// Brings the server up in order of dependence. Any step may throw, and the parts built so far then
// stay in Impl until the server is destroyed.
void BackendServer::start()
{
    auto& m = *impl_;
    initCrypto();
    const fs::path dir = m.config.dataDir;
    fs::create_directories(dir);
    // Limited to the owner, because the directory holds the secret, the log and server.json with
    // the service key.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);

    m.jwt = std::make_unique<JwtCodec>(loadOrCreateSecret(
        m.config.jwtSecretFile.empty() ? dir / "jwt_secret" : fs::path(m.config.jwtSecretFile)));
    m.anonKey = m.jwt->sign({{"iss", "torvane-backend"},
                             {"ref", "local"},
                             {"role", "anon"},
                             {"iat", kKeyIssuedAt},
                             {"exp", kKeyExpiresAt}});
    // Differs from the anon key in the role claim alone, and both are signed with the same secret.
    m.serviceKey = m.jwt->sign({{"iss", "torvane-backend"},
                                {"ref", "local"},
                                {"role", "service_role"},
                                {"iat", kKeyIssuedAt},
                                {"exp", kKeyExpiresAt}});

    // The last argument is never below 2: one thread gives 2, eight threads give 8.
    m.db = openDatabase(m.config.databaseUrl, (dir / "torvane.db").string(),
                        static_cast<size_t>(std::max(2, m.config.threads)));
    // Runs before any repository or the seeder touches a table.
    m.db->with([](Connection& c) { applyMigrations(c); });
    m.users = std::make_unique<UserRepository>(*m.db);
    m.requestCounts = std::make_unique<RequestCountRepository>(*m.db);
    m.mail = makeMailTransport(m.config);
    m.rows = std::make_unique<RowRepository>(*m.db);
    m.guides = std::make_unique<GuideRepository>(*m.db);
    // Only the exact word "sample" turns the sample library on. Seeding comes before
    // search->reload(), so the first load already meets the seeded guides.
    seedLibrary(*m.guides, SeedPlan{m.config.seed == "sample", m.config.syntheticGuides});

    m.hasher = std::make_unique<PasswordHasher>(m.config.passwordCost);
    // A server alone on its database counts in memory; servers sharing PostgreSQL count there.
    if (m.config.databaseUrl.empty()) {
        m.throttle = std::make_unique<LoginThrottle>(m.config.loginFailuresBeforeDelay);
    } else {
        m.loginFailures = std::make_unique<LoginFailureRepository>(*m.db);
        m.throttle = std::make_unique<SharedLoginThrottle>(*m.loginFailures,
                                                           m.config.loginFailuresBeforeDelay);
    }
    m.rest = std::make_unique<RestService>(*m.rows);
    m.search = std::make_unique<SearchService>(*m.guides);
    // Loaded once directly, since the watch below reports only later changes.
    m.search->reload();
    // The callback keeps a reference to Impl, so the watch must end before Impl does; ~Impl resets
    // the database for that reason.
    m.db->watchTeardowns([&m] {
        // A pooled session the database dropped fails once and is reset, so one more try; when
        // the database itself is away, the watch reports a change again once it is back.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The first success returns. After a second failure the loop just ends, and no
            // exception reaches the database's watch.
            try {
                m.search->reload();
                return;
            } catch (const std::exception&) {
            }
        }
    });
    m.coach = makeCoach(m.config);
    m.guideCounts = std::make_unique<GuideQuotaRepository>(*m.db);
    m.guideQuota = std::make_unique<GuideQuota>(
        *m.guideCounts, GuideQuotaSettings{m.config.guideQuota, m.config.guideQuotaWindowSeconds});
    m.generator = std::make_unique<GuideGenerator>(*m.guides, *m.coach, *m.guideQuota);
    m.chat = std::make_unique<ChatService>(*m.generator, *m.coach);
    m.media = std::make_unique<MediaService>();
    m.requestAuth = std::make_unique<RequestAuth>(*m.jwt);
    m.accessLog =
        std::make_unique<AccessLog>(logTarget(m.config.accessLog), (dir / "access.log").string());

    // The server gets three callbacks: handle() for ordinary requests, one for refusals the
    // listener makes itself, and one that asks the router whether a request runs inline. A refusal
    // does not pass through handle(), so its callback marks the start and writes the log line on
    // its own.
    m.http = std::make_unique<HttpServer>(
        httpSettings(m.config), [&m](HttpRequest& req, HttpResponse& res) { m.handle(req, res); },
        [&m](const HttpRequest& req, HttpResponse& res) {
            m.accessLog->markStart();
            writeRefusal(req, res);
            m.accessLog->write(req, res);
        },
        [&m](HttpRequest& req) { return m.router.runsInline(req); });
    // Binding comes before the URL is built, because the port used from here on is the one
    // listen() returns and not the configured one. The auth settings and routes below need that
    // URL.
    m.port = m.http->listen();
    const std::string host =
        m.config.host == "0.0.0.0" || m.config.host == "::" ? "127.0.0.1" : m.config.host;
    m.url = !m.config.publicUrl.empty() ? m.config.publicUrl
                                        : (m.config.tlsCertFile.empty() ? "http://" : "https://") +
                                              host + ":" + std::to_string(m.port);
    // Paths such as "/auth/v1" are appended directly, so a closing slash would be doubled.
    while (!m.url.empty() && m.url.back() == '/')
        m.url.pop_back();

    // The values are matched to the fields of AuthSettings by position, so the order here has to
    // follow the order there.
    AuthSettings authSettings{m.config.requireEmailConfirmation,
                              m.config.jwtExpirySeconds,
                              m.config.refreshReuseSeconds,
                              m.url + "/auth/v1",
                              m.url,
                              m.config.redirectAllow,
                              m.config.requestsPerClientPerHour};
    // The mail transport is passed as a bare pointer that may be null; Impl keeps the ownership.
    m.auth = std::make_unique<AuthService>(*m.users, *m.requestCounts, *m.jwt, *m.hasher,
                                           *m.throttle, authSettings, m.mail.get());

    // RouteServices holds references to the services, and the lambda builds the storage address
    // from m.url each time it is called.
    m.routes = std::make_unique<RouteServices>(
        RouteServices{*m.auth, *m.rest, *m.search, *m.chat, *m.media, *m.requestAuth,
                      [&m] { return m.url + "/storage/v1/object/public"; }});
    registerAuthRoutes(m.router, *m.routes);
    registerRestRoutes(m.router, *m.routes);
    registerFunctionRoutes(m.router, *m.routes);
    registerStorageRoutes(m.router, *m.routes);
    // Without a releases directory these routes are not registered at all.
    if (!m.config.releasesDir.empty()) {
        ReleaseSettings releases{m.config.releasesDir};
        // A negative setting leaves the default in place, while 0 is a real value. Casting -1 to
        // the unsigned type would give 18446744073709551615 instead.
        if (m.config.releasesCutAfter >= 0)
            releases.cutFirstImageAfter = static_cast<std::uint64_t>(m.config.releasesCutAfter);
        registerReleaseRoutes(m.router, releases);
    }
    // Comes after the last registration, since the router and the services must be complete before
    // a request reads them.
    m.http->run();

    // Written last, after listen() and run(), so the port and URL in it are the final ones. It
    // contains the service role key, hence the owner-only file.
    const nlohmann::json info{{"url", m.url},
                              {"anon_key", m.anonKey},
                              {"service_role_key", m.serviceKey},
                              {"port", m.port},
                              {"pid", static_cast<long>(::getpid())}};
    writePrivateFile(dir / "server.json", info.dump(2) + "\n");
}

// Does nothing before the listener exists. The destructor calls this and ~Impl then stops the
// listener again, so HttpServer::stop has to bear repeated calls.
void BackendServer::stop()
{
    if (impl_->http)
        impl_->http->stop();
}

// Until start() has set them, the port reads 0 and the three texts below are empty.
int BackendServer::port() const { return impl_->port; }
std::string BackendServer::url() const { return impl_->url; }
std::string BackendServer::anonKey() const { return impl_->anonKey; }
std::string BackendServer::serviceRoleKey() const { return impl_->serviceKey; }

} // namespace torv::backend
