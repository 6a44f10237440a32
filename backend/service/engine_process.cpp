/*
 * Keeps one engine process running from construction to destruction, all from a single background
 * thread. That thread picks a port, forks the engine, watches it until it ends, pauses, and goes
 * round again. Other threads see the engine only through fields guarded by mutex_. changed_ is
 * signalled when the engine becomes ready and when the owner asks for a stop, and the thread's own
 * pauses wait on it so that a stop cuts them short.
 */
#include "service/engine_process.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace torv::backend {

namespace {

constexpr auto kFirstPause = std::chrono::milliseconds(500);
// The pause doubles up to this: 500 ms, 1 s, 2 s, 4 s, 8 s, 16 s, then 30 s instead of 32.
constexpr auto kLongestPause = std::chrono::milliseconds(30'000);
// A run this long counts as healthy: the next death starts the pauses from the first again.
constexpr auto kHealthyRun = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr auto kStopGrace = std::chrono::seconds(5);

// A refused connection, a timeout or a status other than 200 counts as not ready. The short
// timeouts matter because the watching loop notices a stop only between checks.
bool healthy(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    client.set_read_timeout(2);
    const auto result = client.Get("/health");
    return result && result->status == 200;
}

std::string exitText(int status)
{
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "stopped";
}

} // namespace

int pickFreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // The zeroed port asks the kernel to choose a free one, and getsockname reads the choice back.
    // A failure leaves port at 0, which supervise takes as no start this round.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

EngineProcess::EngineProcess(EngineSettings settings)
    : settings_(std::move(settings))
{
    thread_ = std::thread([this] { supervise(); });
}

EngineProcess::~EngineProcess()
{
    {
        // Set under the mutex so that a waiter cannot test the flag, miss the notify and sleep on.
        // The join then lasts until a running child has been ended.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::string EngineProcess::waitReady(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // An engine that dies while loading does not end this wait, so a restart that becomes ready
    // within the limit still counts.
    changed_.wait_for(lock, limit, [this] { return stopping_ || !readyUrl_.empty(); });
    return readyUrl_;
}

std::string EngineProcess::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

pid_t EngineProcess::pid() const
{
    std::lock_guard lock(mutex_);
    return pid_;
}

int EngineProcess::starts() const
{
    std::lock_guard lock(mutex_);
    return starts_;
}

bool EngineProcess::sleepUnlessStopped(std::chrono::milliseconds pause)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, pause, [this] { return stopping_; });
}

void EngineProcess::supervise()
{
    auto pause = kFirstPause;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        const int port = pickFreeLoopbackPort();
        const auto startedAt = std::chrono::steady_clock::now();
        if (port > 0 && spawn(port))
            watch(port);
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        // The time runs from before the fork, so loading counts towards it. After a reset the
        // pause is 500 ms now and 1 s after the next early death.
        if (std::chrono::steady_clock::now() - startedAt > kHealthyRun)
            pause = kFirstPause;
        if (!sleepUnlessStopped(pause))
            return;
        pause = std::min(pause * 2, kLongestPause);
    }
}

bool EngineProcess::spawn(int port)
{
    // Everything the child needs is made before fork: after it, in a threaded process, the child
    // may only make async-signal-safe calls.
    std::vector<std::string> args{settings_.binary,
                                  "--model",
                                  settings_.modelFile,
                                  "--alias",
                                  settings_.alias,
                                  "--host",
                                  "127.0.0.1",
                                  "--port",
                                  std::to_string(port),
                                  "--ctx-size",
                                  std::to_string(settings_.contextTokens),
                                  "--parallel",
                                  "1",
                                  "--no-webui"};
    if (settings_.threads > 0) {
        args.push_back("--threads");
        args.push_back(std::to_string(settings_.threads));
    }
    // argv points into the strings of args, so args must not change from here until the exec.
    // execv needs the closing null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int out =
        settings_.logFile.empty()
            ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
            : ::open(settings_.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    sigset_t none;
    sigemptyset(&none);
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child == 0) {
        // The server blocks SIGINT/SIGTERM in every thread to take them with sigwait; the engine
        // must get them.
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent pid shows that case.
        if (::getppid() != parent)
            ::_exit(127);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0)
            ::dup2(in, STDIN_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (out >= 0)
        ::close(out);
    std::lock_guard lock(mutex_);
    // Only a failed fork shows up here. A failed exec ends the child with 127, which watch reports
    // as "exited with status 127".
    if (child < 0) {
        state_ = "the engine could not be started";
        return false;
    }
    pid_ = child;
    ++starts_;
    state_ = "the model is loading";
    return true;
}

void EngineProcess::watch(int port)
{
    const auto loadDeadline = std::chrono::steady_clock::now() + settings_.loadLimit;
    bool ready = false;
    while (true) {
        int status = 0;
        // pid_ is written only on this thread, so reading it here needs no lock. WNOHANG gives 0
        // while the child runs.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            std::lock_guard lock(mutex_);
            std::fprintf(stderr, "torvane-backend: the coach engine %s; starting it again\n",
                         exitText(status).c_str());
            // The child is reaped, so its number may go to another process and must not be
            // signalled later.
            pid_ = -1;
            readyUrl_.clear();
            state_ = "the engine stopped (" + exitText(status) + ") and is starting again";
            return;
        }
        {
            std::unique_lock lock(mutex_);
            if (stopping_) {
                // terminateChild locks the same mutex, which is not recursive.
                lock.unlock();
                terminateChild();
                return;
            }
        }
        // Once the engine is ready its health is not asked again; only an exit or a stop ends the
        // run.
        if (!ready) {
            if (healthy(port)) {
                ready = true;
                std::lock_guard lock(mutex_);
                readyUrl_ = "http://127.0.0.1:" + std::to_string(port);
                state_ = "ready";
                changed_.notify_all();
            } else if (std::chrono::steady_clock::now() > loadDeadline) {
                // A load that never finishes is treated as a death, so the pauses apply.
                terminateChild();
                std::lock_guard lock(mutex_);
                state_ = "the model did not load in time";
                return;
            }
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kPoll, [this] { return stopping_; });
    }
}

void EngineProcess::terminateChild()
{
    pid_t child = -1;
    {
        std::lock_guard lock(mutex_);
        child = pid_;
        // Cleared before the signal so that waitReady stops handing out the address of an engine
        // about to end. The mutex is then free during the grace period, so readers of the state do
        // not wait for it.
        readyUrl_.clear();
    }
    if (child <= 0)
        return;
    ::kill(child, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::lock_guard lock(mutex_);
    pid_ = -1;
}

} // namespace torv::backend
