#include "core/threads/thread_handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRunnable>
#include <QThread>

#include <atomic>

namespace torv {
namespace {

// The last thing the sending thread writes is a release of this flag, after the task is
// complete; the first thing the receiving thread does is acquire it, before it touches the
// task. In an ordinary build this is one atomic store and load per task.
class Handoff {
public:
    void release() { m_sent.store(true, std::memory_order_release); }
    void acquire() const { (void)m_sent.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_sent{false};
};

class PoolTask final : public QRunnable {
public:
    explicit PoolTask(std::function<void()> task)
        : m_task(std::move(task))
    {
        m_handoff.release();
    }
    void run() override
    {
        m_handoff.acquire();
        m_task();
    }

private:
    std::function<void()> m_task;
    Handoff m_handoff;
};

// Every post releases this counter once its task is built, and the receiver acquires it
// before it looks at any event: it cannot tell a task from another event without reading
// it. (One counter for all posts: the main thread then sees everything any poster did
// before posting, which is more order than needed but never less.)
std::atomic<quint64> postedTasks{0};

class MainThreadTask final : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    explicit MainThreadTask(std::function<void()> task)
        : QEvent(kind())
        , m_task(std::move(task))
    {
    }
    void run() { m_task(); }

private:
    std::function<void()> m_task;
};

// Receives the tasks on the main thread.
class MainThreadRunner final : public QObject {
public:
    bool event(QEvent* event) override
    {
        (void)postedTasks.load(std::memory_order_acquire);
        if (event->type() != MainThreadTask::kind())
            return QObject::event(event);
        static_cast<MainThreadTask*>(event)->run();
        return true;
    }
};

QObject* mainThreadRunner()
{
    // Made on first use and kept for the whole process (never deleted, so a task posted late
    // always has a receiver); made off the main thread, it moves there at once.
    static MainThreadRunner* const runner = [] {
        auto* made = new MainThreadRunner;
        QThread* mainThread = QCoreApplication::instance()->thread();
        if (made->thread() != mainThread)
            made->moveToThread(mainThread);
        return made;
    }();
    return runner;
}

} // namespace

void runOnPool(QThreadPool& pool, std::function<void()> task)
{
    pool.start(new PoolTask(std::move(task)));
}

void runOnMainThread(std::function<void()> task)
{
    QObject* runner = mainThreadRunner();
    auto* event = new MainThreadTask(std::move(task));
    postedTasks.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(runner, event);
}

} // namespace torv
