#pragma once
#include <httplib.h>

#include <cstddef>
#include <thread>

namespace torv::backend {

// Runs the accept loop of a bound HTTP-library server (the tests' stand-ins for outside services)
// on its own thread, with a pool of worker threads.
class ListenerThread {
public:
    ListenerThread() = default;
    ~ListenerThread();
    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

    // Returns once the loop runs. The socket already takes connections after binding, but the
    // library's stop() does nothing until the loop runs, so an early stop() would never return.
    void start(httplib::Server& server, std::size_t workers);
    // Ends the loop and waits for the thread; safe to call twice.
    void stop();

private:
    httplib::Server* server_ = nullptr;
    std::thread thread_;
};

} // namespace torv::backend
