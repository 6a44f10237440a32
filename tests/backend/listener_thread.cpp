#include "listener_thread.h"

#include <future>
#include <memory>
#include <mutex>

namespace torv::backend {

namespace {

// Fulfilled once, by whichever comes first: the loop starting, or the loop giving up.
struct StartSignal {
    std::promise<void> promise;
    std::once_flag once;
    void fire()
    {
        std::call_once(once, [this] { promise.set_value(); });
    }
};

} // namespace

ListenerThread::~ListenerThread() { stop(); }

void ListenerThread::start(httplib::Server& server, std::size_t workers)
{
    auto signal = std::make_shared<StartSignal>();
    auto started = signal->promise.get_future();
    // The library marks itself running and then asks for its task queue before it accepts the
    // first connection: the factory's call is the moment from which stop() works.
    server.new_task_queue = [signal, workers] {
        signal->fire();
        return new httplib::ThreadPool(workers);
    };
    server_ = &server;
    thread_ = std::thread([&server, signal] {
        server.listen_after_bind();
        signal->fire();
    });
    started.wait();
}

void ListenerThread::stop()
{
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}

} // namespace torv::backend
