#pragma once

#include <QThreadPool>

#include <functional>

namespace torv {

// Hands work to another thread. Qt does the hand-off under locks of its own, and promises
// that everything done before it happens before the work runs; these functions keep that
// promise visible to ThreadSanitizer too (Qt itself is not instrumented), so the data a task
// carries is not taken for a race, and real races around it still are.

// Runs `task` on a thread of `pool`.
void runOnPool(QThreadPool& pool, std::function<void()> task);

// Runs `task` on the main thread, from its event loop, in the order posted. Safe to call from
// any thread while the application exists.
void runOnMainThread(std::function<void()> task);

} // namespace torv
