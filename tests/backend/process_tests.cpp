// The torvane-backend program itself: command line, server.json, real port, clean stop on SIGTERM.
#include "test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace torv::backend::test {
namespace {

pid_t spawn(const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TORV_BACKEND_BINARY));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TORV_BACKEND_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

int waitExit(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(Process, StartsOnARandomPortWritesServerJsonAndStopsOnSigterm)
{
    TempDir dir;
    const auto data = dir.path / "data";
    const pid_t pid = spawn(
        {"--data-dir", data.string(), "--port", "0", "--seed", "none", "--access-log", "off"});
    ASSERT_GT(pid, 0);
    const auto info = data / "server.json";
    for (int i = 0; i < 200 && !std::filesystem::exists(info); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(std::filesystem::exists(info));
    std::ifstream in(info);
    const auto json = nlohmann::json::parse(in);
    const std::string url = json["url"];
    const std::string key = json["anon_key"];
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u);

    struct stat st {};
    ASSERT_EQ(stat((data / "jwt_secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    httplib::Client client(url);
    auto reply = client.Get("/rest/v1/teardowns?select=id", {{"apikey", key}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "[]");
    client.stop();

    kill(pid, SIGTERM);
    EXPECT_EQ(waitExit(pid, std::chrono::seconds(15)), 0);

    // A restart keeps the secret, so the anon key built into the app stays valid.
    const pid_t again = spawn(
        {"--data-dir", data.string(), "--port", "0", "--seed", "none", "--access-log", "off"});
    std::filesystem::remove(info);
    for (int i = 0; i < 200 && !std::filesystem::exists(info); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in2(info);
    EXPECT_EQ(nlohmann::json::parse(in2)["anon_key"], key);
    kill(again, SIGINT);
    EXPECT_EQ(waitExit(again, std::chrono::seconds(15)), 0);
}

TEST(Process, RefusesABadCommandLine)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--port", "1"},
          std::vector<std::string>{"--data-dir", "/tmp/x", "--port", "99999"},
          std::vector<std::string>{"--data-dir", "/tmp/x", "--seed", "all"},
          std::vector<std::string>{"--data-dir", "/tmp/x", "--bogus"}}) {
        EXPECT_EQ(waitExit(spawn(args), std::chrono::seconds(10)), 2);
    }
}

} // namespace
} // namespace torv::backend::test
