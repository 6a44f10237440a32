#pragma once

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>

namespace torv {

// Runs queued writes one after another: a write starts when the one before it has finished,
// so whatever they write to sees them in the order they were asked for, never two at once.
// A write is a coroutine; the writer keeps it alive until it has finished, so it may be a
// lambda with captures. The first write starts at once, inside enqueue().
//
// Waiting::LatestOnly keeps only the newest waiting write: a value that is about to be
// replaced is not worth a trip to the store (the running write still finishes).
// Waiting::All keeps every write, in order.
//
// OnDestroy::DropWaiting: when the writer is destroyed, the running write finishes and nothing
// else starts (for writes that use what dies with their owner). OnDestroy::FinishWaiting: the
// waiting writes still run (for writes that carry all they need and must land after their
// owner is gone).
//
// Writes report their own failures; one that throws anyway counts as finished, so it cannot
// hold up the writes behind it. Use it on one thread: the writes run on the thread that
// enqueues them.
class SerialWriter {
public:
    enum class Waiting { LatestOnly, All };
    enum class OnDestroy { DropWaiting, FinishWaiting };
    using Write = std::function<QCoro::Task<void>()>;

    SerialWriter(Waiting waiting, OnDestroy onDestroy);
    ~SerialWriter();
    SerialWriter(const SerialWriter&) = delete;
    SerialWriter& operator=(const SerialWriter&) = delete;

    // Queues `write` and starts it, unless another write runs or the writer is held.
    void enqueue(Write write);
    // Puts back a write that failed, to run before the waiting ones; with LatestOnly only
    // when nothing newer waits.
    void putBack(Write write);
    // Drops the waiting writes; the running one finishes.
    void dropWaiting();
    // While held, waiting writes do not start (a pause before a retry).
    void hold();
    // Ends the hold and starts the first waiting write.
    void release();

    bool isRunning() const;
    bool hasWaiting() const;
    bool isHeld() const;

    // Called each time the writes stop with nothing left waiting; never after the writer is
    // destroyed.
    void setOnDrained(std::function<void()> onDrained);

private:
    struct State {
        Waiting waiting = Waiting::All;
        std::deque<Write> queue;
        bool running = false;
        bool held = false;
        std::function<void()> onDrained;
    };
    void start();
    // Holds the state, so that FinishWaiting writes outlive the writer.
    static QCoro::Task<void> run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    OnDestroy m_onDestroy;
};

} // namespace torv
