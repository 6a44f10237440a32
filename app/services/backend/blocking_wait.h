#pragma once

#include <QEventLoop>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace torv {

namespace detail {

template <class T> struct BlockingWaitState {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
};

// Parameters live in the coroutine frame, so a task that ends after the waiter gave up
// still writes into live memory.
template <class T>
QCoro::Task<void> runToEnd(std::shared_ptr<BlockingWaitState<T>> state, QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->result.emplace(true);
        } else {
            state->result.emplace(co_await task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

} // namespace detail

// Runs a nested event loop until the task ends and returns its value or rethrows its
// exception (QCoro::waitFor never returns when the task throws). For start-up, exit and tests.
template <class T>
T blockingWait(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    auto state = std::make_shared<detail::BlockingWaitState<T>>();
    detail::runToEnd<T>(state, std::move(task));
    if (!state->done) {
        QTimer::singleShot(timeout, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (!state->done)
        throw std::runtime_error("timed out waiting for an asynchronous step");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

} // namespace torv
