#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torv::backend::test {

// A torvane-backend child process whose standard output comes back on a pipe: the test waits for
// what the program says (or for the pipe to close when it exits), never for a fixed time.
class Child {
public:
    using Clock = std::chrono::steady_clock;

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

// Waits for the lines a started server prints (url and anon key); nothing when it exits first.
inline std::optional<Announcement> awaitAnnouncement(Child& child)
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

} // namespace torv::backend::test
