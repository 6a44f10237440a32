#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace torv::backend {

struct EngineSettings {
    std::string binary;    // the llama-server executable
    std::string modelFile; // a GGUF file
    std::string alias;     // the model name the engine reports
    int threads = 0;       // 0: the engine's own choice
    int contextTokens = 4096;
    std::string logFile; // the engine's output; empty: discarded
    std::chrono::seconds loadLimit{600};
};

// The inference engine as a child process of the server: started with an argument list (no
// shell) on a free loopback port, ready once its health check answers, started again with a
// growing pause whenever it dies, and stopped (SIGTERM, then SIGKILL) with its owner. The child
// also dies with the thread that started it, so a killed server leaves no engine behind.
class EngineProcess {
public:
    explicit EngineProcess(EngineSettings settings);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // "http://127.0.0.1:PORT" of the engine once it answers its health check; empty while it is
    // loading, restarting or gone. Waits up to `limit` for it.
    std::string waitReady(std::chrono::milliseconds limit);
    // Why the engine is not ready, for the error the coach answers with.
    std::string state() const;
    pid_t pid() const;
    int starts() const;

private:
    void supervise();
    bool spawn(int port);
    // Returns when the child has exited (or stop was asked for and the child ended).
    void watch(int port);
    void terminateChild();
    bool sleepUnlessStopped(std::chrono::milliseconds pause);

    EngineSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    pid_t pid_ = -1;
    std::string readyUrl_;
    std::string state_ = "starting";
    int starts_ = 0;
    std::thread thread_;
};

// A loopback port that was free a moment ago (the engine binds it right after).
int pickFreeLoopbackPort();

} // namespace torv::backend
