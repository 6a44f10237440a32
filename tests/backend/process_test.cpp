// The torvane-backend program itself: command line, server.json, real port, clean stop on SIGTERM.
#include "server_process.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace torv::backend::test {
namespace {

// Runs the server as a child process and judges it from outside: by its announcement on standard
// output, the files in its data directory, its HTTP answers and its exit status. A test builds the
// arguments, starts the child, then waits for the announcement, which yields the URL and anon key
// its requests need. Servers that come up are ended with a signal and must exit with 0; a refused
// command line must give 2 and an unreachable database 1.
nlohmann::json readJson(const std::filesystem::path& path)
{
    std::ifstream in(path);
    // With exceptions turned off, a missing or malformed file gives a discarded value, so the
    // caller's is_object() check fails instead of the parse throwing.
    return nlohmann::json::parse(in, nullptr, false);
}

// With a database of its own when the run uses PostgreSQL.
std::unique_ptr<TestDatabase> testDatabase()
{
    return TestDatabase::enabled() ? std::make_unique<TestDatabase>() : nullptr;
}

std::vector<std::string> serverArgs(const std::filesystem::path& data, const TestDatabase* db)
{
    // Port 0 lets the system pick a free port, so the real one is known only from the
    // announcement. Without a seed the teardowns table stays empty, which is why the reads below
    // expect [].
    std::vector<std::string> args{"--data-dir", data.string(), "--port",       "0",
                                  "--seed",     "none",        "--access-log", "off"};
    if (db != nullptr)
        args.insert(args.end(), {"--database", db->url()});
    return args;
}

TEST(Process, StartsOnARandomPortWritesServerJsonAndStopsOnSigterm)
{
    TempDir dir;
    const auto data = dir.path / "data";
    const auto info = data / "server.json";
    // Declared before the children, so it is destroyed after them. Null leaves --database off the
    // command line.
    const auto db = testDatabase();

    Child first(serverArgs(data, db.get()));
    ASSERT_TRUE(first.started());
    const auto said = awaitAnnouncement(first);
    ASSERT_TRUE(said.has_value()) << "no announcement on standard output";
    // server.json is written before the announcement and tells the same port.
    const auto json = readJson(info);
    ASSERT_TRUE(json.is_object());
    const std::string url = json["url"];
    EXPECT_EQ(url, said->url);
    EXPECT_EQ(json["anon_key"], said->anonKey);
    const int port = json["port"];
    EXPECT_GT(port, 0);
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(port));

    struct stat st {};
    ASSERT_EQ(stat((data / "jwt_secret").c_str(), &st), 0);
    // st_mode also carries the file type; the mask leaves the permission bits, here read and write
    // for the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(info.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    httplib::Client client(url);
    auto reply = client.Get("/rest/v1/teardowns?select=id", {{"apikey", said->anonKey}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "[]");
    client.stop();

    first.signal(SIGTERM);
    EXPECT_EQ(first.waitExit(std::chrono::seconds(15)), 0);

    // A restart keeps the secret, so the anon key built into the app stays valid.
    std::filesystem::remove(info);
    // Same data directory, so the first run's jwt_secret is still there. server.json was removed,
    // so the one read below must come from this run. This one is ended by SIGINT, which has to
    // stop it as cleanly as SIGTERM.
    Child again(serverArgs(data, db.get()));
    const auto saidAgain = awaitAnnouncement(again);
    ASSERT_TRUE(saidAgain.has_value());
    EXPECT_EQ(saidAgain->anonKey, said->anonKey);
    EXPECT_EQ(readJson(info)["anon_key"], said->anonKey);
    again.signal(SIGINT);
    EXPECT_EQ(again.waitExit(std::chrono::seconds(15)), 0);
}

TEST(Process, RefusesABadCommandLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"no data dir", {"--port", "1"}},
        {"port out of range", {"--data-dir", "/tmp/x", "--port", "99999"}},
        {"unknown seed", {"--data-dir", "/tmp/x", "--seed", "all"}},
        {"unknown option", {"--data-dir", "/tmp/x", "--bogus"}},
        {"certificate without key", {"--data-dir", "/tmp/x", "--tls-cert", "c"}},
        {"no I/O thread", {"--data-dir", "/tmp/x", "--io-threads", "0"}},
        {"head time-out of 0", {"--data-dir", "/tmp/x", "--head-timeout", "0"}},
        {"cap of 0", {"--data-dir", "/tmp/x", "--max-connections-per-client", "0"}},
        {"tiny header limit", {"--data-dir", "/tmp/x", "--max-header-bytes", "10"}},
        {"trusted proxy without value", {"--data-dir", "/tmp/x", "--trusted-proxy"}},
        {"empty database URL", {"--data-dir", "/tmp/x", "--database", ""}},
        {"negative guide quota", {"--data-dir", "/tmp/x", "--guide-quota", "-1"}},
        {"guide quota window of 0", {"--data-dir", "/tmp/x", "--guide-quota-window", "0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Child child(c.args);
        // A server that accepted the arguments would keep running, so the wait is bounded.
        EXPECT_EQ(child.waitExit(std::chrono::seconds(10)), 2);
    }
}

// A database it cannot reach stops the start (status 1) before anything listens.
TEST(Process, StopsWhenTheDatabaseCannotBeReached)
{
    TempDir dir;
    // A host that begins with a slash is a Unix socket directory to PostgreSQL clients. This one
    // does not exist, so the connection fails without any network.
    Child child({"--data-dir", (dir.path / "data").string(), "--port", "0", "--database",
                 "postgresql://nobody@/torvane?host=" + (dir.path / "no-socket-here").string()});
    EXPECT_EQ(child.waitExit(std::chrono::seconds(15)), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "data" / "server.json"));
}

// Runs a command and returns its standard output; the exit status goes to status.
std::string runCommand(const std::string& command, int& status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char chunk[4096];
    size_t n = 0;
    // Reads to the end of the output before pclose, so the command can't block on a full pipe or
    // be cut off while writing.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 60 arrives as 15360 on Linux
    // and is unpacked to 60. A command ended by a signal gives -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// https with a certificate made for the test: a client that trusts it gets the answer, one that
// does not refuses the server, and plain http gets no answer.
TEST(Process, ServesHttpsWithTheGivenCertificate)
{
    TempDir dir;
    const auto cert = dir.path / "cert.pem";
    const auto key = dir.path / "key.pem";
    int status = 0;
    // The clients connect by address, so the certificate has to name the IP in subjectAltName. It
    // is self-signed, so the same file later serves as curl's --cacert.
    runCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
               "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                   key.string() + " -out " + cert.string() + " 2>/dev/null",
               status);
    ASSERT_EQ(status, 0) << "openssl could not make a certificate";

    const auto db = testDatabase();
    auto args = serverArgs(dir.path / "data", db.get());
    args.insert(args.end(), {"--tls-cert", cert.string(), "--tls-key", key.string()});
    Child child(args);
    const auto said = awaitAnnouncement(child);
    ASSERT_TRUE(said.has_value());
    ASSERT_EQ(said->url.rfind("https://127.0.0.1:", 0), 0u) << said->url;
    const std::string plainUrl = "http://" + said->url.substr(8);
    const std::string path = "/rest/v1/teardowns?select=id";
    const std::string curl = "curl -s -m 20 -H 'apikey: " + said->anonKey + "' ";

    // -w adds the status code on a line of its own after the body, hence the expected "[]\n200".
    const auto trusted = runCommand(curl + "-w '\\n%{http_code}' --cacert " + cert.string() + " '" +
                                        said->url + path + "'",
                                    status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(trusted, "[]\n200");

    runCommand(curl + "-o /dev/null '" + said->url + path + "'", status);
    // curl exits with 60 when it can't verify the server's certificate; this call passes no
    // --cacert.
    EXPECT_EQ(status, 60) << "a client that does not trust the certificate must refuse it";
    const auto plain = runCommand(curl + "-w '%{http_code}' '" + plainUrl + path + "'", status);
    // Whether curl fails or gets an error reply is left open; only a 200 would be wrong.
    EXPECT_NE(plain, "200");

    child.signal(SIGTERM);
    EXPECT_EQ(child.waitExit(std::chrono::seconds(15)), 0);
}

} // namespace
} // namespace torv::backend::test
