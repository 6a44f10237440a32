// The torvane-backend program itself: command line, server.json, real port, clean stop on SIGTERM.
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

using Clock = std::chrono::steady_clock;

// A torvane-backend child process whose standard output comes back on a pipe: the test waits for
// what the program says (or for the pipe to close when it exits), never for a fixed time.
class Child {
public:
    explicit Child(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(TORV_BACKEND_BINARY));
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TORV_BACKEND_BINARY, argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }

    ~Child()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }

    bool started() const { return pid_ > 0 && out_ >= 0; }
    void signal(int sig) const { kill(pid_, sig); }

    // The next line the program writes, or nothing when it ends its output or stays silent past
    // the limit.
    std::optional<std::string> readLine(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (true) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (!readMore(deadline))
                return std::nullopt;
        }
    }

    // Waits for the program to close its output by exiting; kills it past the limit (-1).
    int waitExit(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (readMore(deadline)) {
        }
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            exited_ = true;
            return -1;
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // Appends what the pipe holds; false at the end of the output or at the deadline.
    bool readMore(Clock::time_point deadline)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        char chunk[512];
        const auto n = read(out_, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

// What a started server reports on its standard output.
struct Announcement {
    std::string url;
    std::string anonKey;
};

std::optional<Announcement> awaitAnnouncement(Child& child)
{
    const std::string listening = "torvane-backend listening on ";
    const std::string key = "anon key: ";
    Announcement said;
    while (said.url.empty() || said.anonKey.empty()) {
        const auto line = child.readLine(std::chrono::seconds(20));
        if (!line)
            return std::nullopt;
        if (line->rfind(listening, 0) == 0)
            said.url = line->substr(listening.size());
        else if (line->rfind(key, 0) == 0)
            said.anonKey = line->substr(key.size());
    }
    return said;
}

// Runs the real program as a child process and judges it from outside. A test builds the
// arguments, starts a Child, waits for its announcement to learn the URL and key, sends requests,
// then signals it and checks the exit status: 0 for a clean stop, 1 for an unreachable database, 2
// for a bad command line. This helper parses without exceptions, so a missing or broken file gives
// a discarded value that fails the caller's is_object check.
nlohmann::json readJson(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<std::string> serverArgs(const std::filesystem::path& data)
{
    return {"--data-dir", data.string(), "--port", "0", "--seed", "none", "--access-log", "off"};
}

TEST(Process, StartsOnARandomPortWritesServerJsonAndStopsOnSigterm)
{
    TempDir dir;
    const auto data = dir.path / "data";
    const auto info = data / "server.json";

    Child first(serverArgs(data));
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
    Child again(serverArgs(data));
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
        {"trusted proxy without value", {"--data-dir", "/tmp/x", "--trusted-proxy"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Child child(c.args);
        EXPECT_EQ(child.waitExit(std::chrono::seconds(10)), 2);
    }
}

// Runs a command and returns its standard output; the exit status goes to status.
std::string runCommand(const std::string& command, int& status)
{
    std::string out;
    // The pipe carries standard output only; a command that should keep its errors quiet has to
    // redirect them itself.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char chunk[4096];
    size_t n = 0;
    // Reads to the end before closing, since a command still writing to a closed pipe would be
    // killed. Appending n bytes is needed because the chunk has no terminating NUL.
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code: a command that exits with 60 gives 60 here,
    // one ended by a signal gives -1.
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
    runCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
               "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                   key.string() + " -out " + cert.string() + " 2>/dev/null",
               status);
    ASSERT_EQ(status, 0) << "openssl could not make a certificate";

    auto args = serverArgs(dir.path / "data");
    args.insert(args.end(), {"--tls-cert", cert.string(), "--tls-key", key.string()});
    Child child(args);
    const auto said = awaitAnnouncement(child);
    ASSERT_TRUE(said.has_value());
    ASSERT_EQ(said->url.rfind("https://127.0.0.1:", 0), 0u) << said->url;
    const std::string plainUrl = "http://" + said->url.substr(8);
    const std::string path = "/rest/v1/teardowns?select=id";
    const std::string curl = "curl -s -m 20 -H 'apikey: " + said->anonKey + "' ";

    const auto trusted = runCommand(curl + "-w '\\n%{http_code}' --cacert " + cert.string() + " '" +
                                        said->url + path + "'",
                                    status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(trusted, "[]\n200");

    runCommand(curl + "-o /dev/null '" + said->url + path + "'", status);
    EXPECT_EQ(status, 60) << "a client that does not trust the certificate must refuse it";
    const auto plain = runCommand(curl + "-w '%{http_code}' '" + plainUrl + path + "'", status);
    EXPECT_NE(plain, "200");

    child.signal(SIGTERM);
    EXPECT_EQ(child.waitExit(std::chrono::seconds(15)), 0);
}

} // namespace
} // namespace torv::backend::test
