#pragma once

#include <QCoro/QCoroTask>

#include <exception>

// Waits for an installation to end and rethrows its failure here. QCoro::waitFor alone never
// returns when the awaited task throws.
inline void finishInstall(QCoro::Task<void>& task)
{
    std::exception_ptr failure;
    auto catching = [&task, &failure]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
    };
    auto wrapper = catching();
    QCoro::waitFor(wrapper);
    if (failure)
        std::rethrow_exception(failure);
}
