// Several servers on one PostgreSQL database: what one server does, the others see and honour.
#include "db/pg_database.h"
#include "seed/sample_library.h"
#include "server_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <set>
#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;

const httplib::Headers kApiVersion{{"X-Supabase-Api-Version", "2024-01-01"}};

#define SKIP_WITHOUT_POSTGRES()                                                                    \
    if (!TestDatabase::enabled())                                                                  \
    GTEST_SKIP() << "servers share only a PostgreSQL database (TORV_TEST_DATABASE_URL)"

// Two servers of one deployment: one database, one signing secret file, separate everything else
// (pools, search indexes, data dirs).
struct Pair {
    explicit Pair(ServerConfig config = LiveServer::defaultConfig())
    {
        config.databaseUrl = db.url();
        config.jwtSecretFile = (secretDir.path / "jwt_secret").string();
        a = std::make_unique<LiveServer>(config);
        b = std::make_unique<LiveServer>(config);
    }
    Reply refresh(LiveServer& on, const std::string& token)
    {
        return on.call("POST", "/auth/v1/token?grant_type=refresh_token",
                       json{{"refresh_token", token}}.dump(), kApiVersion);
    }
    Reply signIn(LiveServer& on, const std::string& email, const std::string& password)
    {
        return on.call("POST", "/auth/v1/token?grant_type=password",
                       json{{"email", email}, {"password", password}}.dump(), kApiVersion);
    }

    TestDatabase db;
    TempDir secretDir;
    std::unique_ptr<LiveServer> a;
    std::unique_ptr<LiveServer> b;
};

// The server hears of a change to the library and reloads its index on its own time: the search
// is repeated until it finds something, boundedly (an empty array once the bound has passed).
json searchOnceFound(LiveServer& server, const std::string& query)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    json hits;
    do {
        hits = server.call("POST", "/rest/v1/rpc/search_teardowns", json{{"q", query}}.dump()).json;
        if (hits.is_array() && !hits.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return hits;
}

TEST(MultiServer, MigrationsAndSeedApplyOnceWhenServersStartTogether)
{
    SKIP_WITHOUT_POSTGRES();
    TestDatabase db(TestDatabase::Start::Empty);
    TempDir dir;
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(std::make_unique<Child>(
            std::vector<std::string>{"--data-dir", (dir.path / std::to_string(i)).string(),
                                     "--port", "0", "--database", db.url(), "--jwt-secret-file",
                                     (dir.path / "jwt_secret").string(), "--access-log", "off"}));
    }
    std::vector<std::string> keys;
    for (auto& child : children) {
        const auto said = awaitAnnouncement(*child);
        ASSERT_TRUE(said.has_value()) << "a server did not start";
        keys.push_back(said->anonKey);
    }
    EXPECT_EQ(keys[1], keys[0]) << "one secret file, one key";
    EXPECT_EQ(keys[2], keys[0]);
    EXPECT_EQ(db.count("SELECT COUNT(*) - COUNT(DISTINCT version) FROM schema_migrations"), 0);
    EXPECT_GT(db.count("SELECT COUNT(*) FROM schema_migrations"), 0);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM teardowns"),
              static_cast<std::int64_t>(sampleLibrary().size()));
    for (auto& child : children) {
        child->signal(SIGTERM);
        EXPECT_EQ(child->waitExit(std::chrono::seconds(15)), 0);
    }
}

TEST(MultiServer, SessionsCarryAcrossServers)
{
    SKIP_WITHOUT_POSTGRES();
    auto config = LiveServer::defaultConfig();
    config.refreshReuseSeconds = 0; // every replay is a reuse
    Pair pair(config);
    struct Flow {
        Pair& pair;
        Session account;
        std::string second;
    } flow{pair, pair.a->signUp(), {}};
    runSteps<Flow>(
        flow, {{"a token signed on one is accepted by the other",
                [](Flow& f) {
                    const auto me = f.pair.b->callAs(f.account.accessToken, "GET", "/auth/v1/user");
                    EXPECT_EQ(me.status, 200) << me.body;
                    EXPECT_EQ(me.json["id"], f.account.userId);
                }},
               {"refresh on the other server",
                [](Flow& f) {
                    const auto rotated = f.pair.refresh(*f.pair.b, f.account.refreshToken);
                    ASSERT_EQ(rotated.status, 200) << rotated.body;
                    f.second = rotated.json["refresh_token"];
                }},
               {"the old token replayed on the first is a reuse",
                [](Flow& f) {
                    const auto reused = f.pair.refresh(*f.pair.a, f.account.refreshToken);
                    EXPECT_EQ(reused.status, 400);
                    EXPECT_EQ(reused.json["code"], "refresh_token_already_used");
                }},
               {"the reuse revoked the current token on both", [](Flow& f) {
                    for (auto* server : {f.pair.a.get(), f.pair.b.get()}) {
                        EXPECT_EQ(f.pair.refresh(*server, f.second).json["code"],
                                  "refresh_token_already_used");
                    }
                }}});
}

TEST(MultiServer, ConcurrentRefreshesOnBothServersKeepOneFamily)
{
    SKIP_WITHOUT_POSTGRES();
    Pair pair;
    const auto account = pair.a->signUp();
    std::array<std::future<Reply>, 8> replies;
    for (size_t i = 0; i < replies.size(); ++i) {
        auto& server = i % 2 == 0 ? *pair.a : *pair.b;
        replies[i] = std::async(std::launch::async, [&pair, &server, &account] {
            return pair.refresh(server, account.refreshToken);
        });
    }
    std::set<std::string> tokens;
    for (auto& r : replies) {
        const auto reply = r.get();
        ASSERT_EQ(reply.status, 200) << reply.body;
        tokens.insert(reply.json["refresh_token"].get<std::string>());
    }
    EXPECT_EQ(tokens.size(), 1u) << "every concurrent refresh answers the one current token";
    EXPECT_EQ(pair.refresh(*pair.b, *tokens.begin()).status, 200);
}

TEST(MultiServer, SignInThrottlingCountsOnEveryServer)
{
    SKIP_WITHOUT_POSTGRES();
    Pair pair;
    const auto account = pair.a->signUp();
    // Five failures make the budget; they are spread over both servers.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto& server = i % 2 == 0 ? *pair.a : *pair.b;
        EXPECT_EQ(pair.signIn(server, account.email, "wrong guess").status, 400);
    }
    for (auto* server : {pair.a.get(), pair.b.get()}) {
        SCOPED_TRACE(server == pair.a.get() ? "first server" : "second server");
        const auto held = pair.signIn(*server, account.email, "correct horse");
        EXPECT_EQ(held.status, 429) << held.body;
    }
    EXPECT_EQ(pair.db.count("SELECT failures FROM login_failures WHERE scope = 'account'"), 5);
}

// One mail a minute per address and the per-client cap hold across servers: a flood spread
// over both sends one mail, and the cap counts the sign-ups made on either.
TEST(MultiServer, MailAndSignUpLimitsCountOnEveryServer)
{
    SKIP_WITHOUT_POSTGRES();
    TempDir mail;
    auto config = LiveServer::defaultConfig();
    config.requireEmailConfirmation = true;
    config.mailDir = mail.path.string();
    config.requestsPerClientPerHour = 4;
    Pair pair(config);
    const std::string email = pair.a->uniqueEmail();
    const json body{{"email", email},
                    {"password", "correct horse"},
                    {"code_challenge", std::string(43, 'c')},
                    {"code_challenge_method", "plain"}};
    EXPECT_EQ(pair.a->call("POST", "/auth/v1/signup", body.dump(), kApiVersion).status, 200);
    const auto again = pair.b->call("POST", "/auth/v1/signup", body.dump(), kApiVersion);
    EXPECT_EQ(again.status, 429) << again.body;
    EXPECT_EQ(again.json["code"], "over_email_send_rate_limit");
    int mails = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mail.path))
        ++mails;
    EXPECT_EQ(mails, 1);
    // Two sign-ups counted so far (the refused one too); two more on either server, then none.
    auto signUpNew = [](LiveServer& on) {
        return on.call("POST", "/auth/v1/signup",
                       json{{"email", on.uniqueEmail()}, {"password", "correct horse"}}.dump(),
                       kApiVersion);
    };
    EXPECT_EQ(signUpNew(*pair.b).status, 200);
    EXPECT_EQ(signUpNew(*pair.a).status, 200);
    const auto capped = signUpNew(*pair.b);
    EXPECT_EQ(capped.status, 429) << capped.body;
    EXPECT_EQ(capped.json["code"], "over_request_rate_limit");
}

TEST(MultiServer, OneModelAskedOnBothServersAtOnceMakesOneGuide)
{
    SKIP_WITHOUT_POSTGRES();
    Pair pair;
    const auto me = pair.a->signUp();
    const std::string body =
        json{{"type", "generate_guide"}, {"device_name", "Pixel 8 Pro"}}.dump();
    std::array<std::future<Reply>, 6> replies;
    for (size_t i = 0; i < replies.size(); ++i) {
        auto& server = i % 2 == 0 ? *pair.a : *pair.b;
        replies[i] = std::async(std::launch::async, [&server, &me, &body] {
            return server.callAs(me.accessToken, "POST", "/functions/v1/chat", body);
        });
    }
    std::set<int> ids;
    for (auto& r : replies) {
        const auto reply = r.get();
        ASSERT_EQ(reply.status, 200) << reply.body;
        ids.insert(reply.json["guide_id"].get<int>());
    }
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(pair.db.count("SELECT COUNT(*) FROM ai_guides"), 1);
}

TEST(MultiServer, GuideQuotaCountsOnEveryServer)
{
    SKIP_WITHOUT_POSTGRES();
    auto config = LiveServer::defaultConfig();
    config.guideQuota = 3;
    Pair pair(config);
    const auto me = pair.a->signUp();
    auto generate = [&](LiveServer& on, const std::string& name) {
        return on.callAs(me.accessToken, "POST", "/functions/v1/chat",
                         json{{"type", "generate_guide"}, {"device_name", name}}.dump());
    };
    // The quota is spent on both servers; each then holds the user back.
    const char* models[] = {"Pixel 8a", "Pixel 7a", "Pixel 6a"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(models[i]);
        EXPECT_EQ(generate(i % 2 == 0 ? *pair.a : *pair.b, models[i]).status, 200);
    }
    for (auto* server : {pair.a.get(), pair.b.get()}) {
        SCOPED_TRACE(server == pair.a.get() ? "first server" : "second server");
        const auto held = generate(*server, "Pixel 5a");
        EXPECT_EQ(held.status, 429) << held.body;
        EXPECT_FALSE(held.header("Retry-After").empty());
        // A guide either server wrote is in the library for both, at no cost.
        EXPECT_EQ(generate(*server, "Pixel 7a").status, 200);
    }
    EXPECT_EQ(pair.db.count("SELECT COUNT(*) FROM guide_generations"), 3);
}

// Many requests of one user at once on both servers: no more guides are written than the quota.
TEST(MultiServer, ConcurrentGenerationsOnBothServersKeepToTheQuota)
{
    SKIP_WITHOUT_POSTGRES();
    auto config = LiveServer::defaultConfig();
    config.guideQuota = 4;
    Pair pair(config);
    const auto me = pair.a->signUp();
    std::array<std::future<Reply>, 10> replies;
    for (size_t i = 0; i < replies.size(); ++i) {
        auto& server = i % 2 == 0 ? *pair.a : *pair.b;
        const std::string body = json{
            {"type", "generate_guide"},
            {"device_name", "Pixel " + std::to_string(i + 1) +
                                "a"}}.dump();
        replies[i] = std::async(std::launch::async, [&server, &me, body] {
            return server.callAs(me.accessToken, "POST", "/functions/v1/chat", body);
        });
    }
    int written = 0;
    int held = 0;
    for (auto& r : replies) {
        const auto reply = r.get();
        written += reply.status == 200 ? 1 : 0;
        held += reply.status == 429 ? 1 : 0;
    }
    EXPECT_EQ(written, 4);
    EXPECT_EQ(held, 6);
    EXPECT_EQ(pair.db.count("SELECT COUNT(*) FROM ai_guides"), 4);
}

// The library changes under the servers when another program (an import, a second server's
// seeding) writes it; every server's search index follows.
TEST(MultiServer, AGuideAddedToTheDatabaseIsFoundOnEveryServer)
{
    SKIP_WITHOUT_POSTGRES();
    Pair pair;
    const std::string title = "Quillfeather Q7 Battery Replacement";
    pair.db.execute(
        "INSERT INTO teardowns (title, difficulty, content_json, created_at) VALUES ('" + title +
        "', 'Moderate', '{\"steps\": []}', '2026-01-01T00:00:00Z')");
    for (auto* server : {pair.a.get(), pair.b.get()}) {
        SCOPED_TRACE(server == pair.a.get() ? "first server" : "second server");
        const auto hits = searchOnceFound(*server, "quillfeather q7");
        ASSERT_TRUE(hits.is_array());
        ASSERT_EQ(hits.size(), 1u) << hits.dump();
        EXPECT_EQ(hits[0]["title"], title);
    }
}

// A restarted or failed-over database ends every session; the servers reconnect instead of failing
// from then on, and each one's change watch listens again.
TEST(MultiServer, ServersReconnectAfterTheDatabaseDropsTheirSessions)
{
    SKIP_WITHOUT_POSTGRES();
    Pair pair;
    const auto me = pair.a->signUp();
    pair.db.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                    "current_database() AND pid <> pg_backend_pid()");
    for (auto* server : {pair.a.get(), pair.b.get()}) {
        SCOPED_TRACE(server == pair.a.get() ? "first server" : "second server");
        // Every pooled session was dropped; each request still gets its answer.
        for (int i = 0; i < 2 * LiveServer::defaultConfig().threads; ++i) {
            const auto reply = server->callAs(me.accessToken, "GET", "/rest/v1/chat_sessions");
            EXPECT_EQ(reply.status, 200) << i << " " << reply.body;
        }
    }
    pair.db.execute("INSERT INTO teardowns (title, difficulty, content_json, created_at) VALUES "
                    "('Quillfeather Q9 Screen Replacement', 'Easy', '{}', '2026-01-01')");
    for (auto* server : {pair.a.get(), pair.b.get()}) {
        SCOPED_TRACE(server == pair.a.get() ? "first server" : "second server");
        const auto hits = searchOnceFound(*server, "quillfeather q9");
        EXPECT_EQ(hits.size(), 1u) << hits.dump();
    }
}

// Ends a session from outside, as a restart or a fail-over does, and waits until it is gone.
void terminateSession(const TestDatabase& db, std::int64_t pid)
{
    db.execute("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (db.count("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid)) >
               0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A statement that meets a session the server has ended: run again on a fresh session when
// that loses nothing and cannot do anything twice, else refused as a lost connection, never run
// outside the transaction it belonged to.
TEST(DatabaseRestart, AStatementMeetingAnEndedSession)
{
    SKIP_WITHOUT_POSTGRES();
    TestDatabase db;
    db.execute("CREATE TABLE marks (n bigint)");
    struct Case {
        const char* name;
        bool inTransaction;
        const char* statement;
        bool succeeds;
    };
    const Case cases[] = {
        {"a read is run again", false, "SELECT COUNT(*) FROM marks", true},
        {"a write on its own may have been done: refused", false, "INSERT INTO marks VALUES (1)",
         false},
        {"a read inside a transaction: refused", true, "SELECT COUNT(*) FROM marks", false},
        {"a write inside a transaction: refused", true, "INSERT INTO marks VALUES (2)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PgConnection connection(db.url());
        if (c.inTransaction)
            connection.execScript("BEGIN");
        terminateSession(
            db, std::get<std::int64_t>(connection.query("SELECT pg_backend_pid()").at(0).at(0)));
        std::optional<DbError::Kind> failure;
        try {
            connection.query(c.statement);
        } catch (const DbError& e) {
            failure = e.kind;
        }
        if (c.succeeds) {
            EXPECT_FALSE(failure.has_value());
        } else {
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(*failure, DbError::Kind::ConnectionLost);
        }
        if (c.inTransaction) {
            // The rest of the transaction fails too rather than run on its own.
            EXPECT_THROW(connection.query("INSERT INTO marks VALUES (3)"), DbError);
            connection.recover();
        }
        // The next unit of work gets a fresh session.
        EXPECT_NO_THROW(connection.query("SELECT 1"));
    }
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM marks"), 0);
}

// A cluster of its own (scripts/pg-cluster), so that stopping it touches no other test's database.
class PrivateCluster {
public:
    PrivateCluster()
    {
        dir_ = (dirRoot_.path / "pg").string();
        std::FILE* out = ::popen((script() + " start " + dir_).c_str(), "r");
        char line[512] = {};
        if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr)
            url_ = line;
        if (out != nullptr)
            ::pclose(out);
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r'))
            url_.pop_back();
    }
    ~PrivateCluster() { control("stop"); }
    const std::string& url() const { return url_; }
    bool control(const char* action) const
    {
        return std::system((script() + " " + action + " " + dir_ + " >/dev/null").c_str()) == 0;
    }

private:
    static std::string script() { return std::string(TORV_SOURCE_DIR) + "/scripts/pg-cluster"; }
    TempDir dirRoot_;
    std::string dir_;
    std::string url_;
};

struct RestartFlow {
    PrivateCluster& cluster;
    LiveServer& server;
    Session me;
    int requests = 0; // more than the pool holds, so that every pooled session is met
};

// What a client meets around a restart of the database: after the restart every request is
// answered as before (each pooled session ended with the restart; the first request on it goes
// to a fresh one), while the database is away the answer is 503 with Retry-After in the path's
// shape, and once it is back the requests succeed again.
TEST(DatabaseRestart, RequestsSurviveARestartAndAnOutageIs503)
{
    SKIP_WITHOUT_POSTGRES();
    PrivateCluster cluster;
    ASSERT_FALSE(cluster.url().empty());
    auto config = LiveServer::defaultConfig();
    config.databaseUrl = cluster.url();
    LiveServer server(config);
    RestartFlow flow{cluster, server, server.signUp(), 3 * config.threads};
    const auto readSessions = [&](RestartFlow& f) {
        return f.server.callAs(f.me.accessToken, "GET", "/rest/v1/chat_sessions?select=id");
    };
    const auto signUp = [&](RestartFlow& f) {
        return f.server.call(
            "POST", "/auth/v1/signup",
            json{{"email", f.server.uniqueEmail()}, {"password", "correct horse"}}.dump(),
            kApiVersion);
    };
    const auto insertSession = [&](RestartFlow& f) {
        return f.server.callAs(
            f.me.accessToken, "POST", "/rest/v1/chat_sessions",
            json{{"teardown_id", 1}, {"title", "Restart"}, {"total_steps", 3}}.dump());
    };
    runSteps<RestartFlow>(
        flow,
        {
            {"a restart ends every session, and no request notices",
             [&](RestartFlow& f) {
                 ASSERT_TRUE(f.cluster.control("restart"));
                 for (int i = 0; i < f.requests; ++i) {
                     SCOPED_TRACE(i);
                     const auto read = readSessions(f);
                     EXPECT_EQ(read.status, 200) << read.body;
                     if (i % 4 == 0) {
                         const auto joined = signUp(f);
                         EXPECT_EQ(joined.status, 200) << joined.body;
                         const auto added = insertSession(f);
                         EXPECT_EQ(added.status, 201) << added.body;
                     }
                 }
             }},
            {"while the database is away, 503 with Retry-After in each path's shape",
             [&](RestartFlow& f) {
                 ASSERT_TRUE(f.cluster.control("halt"));
                 struct Case {
                     const char* name;
                     std::function<Reply(RestartFlow&)> request;
                     const char* codeKey;
                     const char* code;
                 };
                 const Case cases[] = {
                     {"a table read", readSessions, "code", "PGRST000"},
                     {"a table write", insertSession, "code", "PGRST000"},
                     {"a sign-up", signUp, "code", "unexpected_failure"},
                 };
                 for (int round = 0; round < 2; ++round) {
                     for (const auto& c : cases) {
                         SCOPED_TRACE(c.name);
                         const auto reply = c.request(f);
                         EXPECT_EQ(reply.status, 503) << reply.body;
                         EXPECT_EQ(reply.header("Retry-After"), "2");
                         EXPECT_EQ(reply.json.value(c.codeKey, ""), c.code) << reply.body;
                     }
                 }
             }},
            {"once it is back, the requests succeed again",
             [&](RestartFlow& f) {
                 ASSERT_TRUE(f.cluster.control("resume"));
                 // A reconnect that failed a moment ago is not tried again at once.
                 const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 while (readSessions(f).status != 200 && std::chrono::steady_clock::now() < until)
                     std::this_thread::sleep_for(std::chrono::milliseconds(100));
                 for (int i = 0; i < f.requests; ++i) {
                     SCOPED_TRACE(i);
                     EXPECT_EQ(readSessions(f).status, 200);
                 }
                 EXPECT_EQ(signUp(f).status, 200);
                 const auto rows = readSessions(f);
                 ASSERT_TRUE(rows.json.is_array()) << rows.body;
                 EXPECT_EQ(rows.json.size(), static_cast<size_t>((f.requests + 3) / 4));
             }},
        });
}

} // namespace
} // namespace torv::backend::test
