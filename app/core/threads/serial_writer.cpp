#include "core/threads/serial_writer.h"

#include <utility>

namespace torv {

SerialWriter::SerialWriter(Waiting waiting, OnDestroy onDestroy)
    : m_state(std::make_shared<State>())
    , m_onDestroy(onDestroy)
{
    m_state->waiting = waiting;
}

SerialWriter::~SerialWriter()
{
    // The running write keeps the state; what it may still call back into is the owner's.
    m_state->onDrained = nullptr;
    if (m_onDestroy == OnDestroy::DropWaiting)
        m_state->queue.clear();
}

void SerialWriter::enqueue(Write write)
{
    if (m_state->waiting == Waiting::LatestOnly)
        m_state->queue.clear();
    m_state->queue.push_back(std::move(write));
    start();
}

void SerialWriter::putBack(Write write)
{
    if (m_state->waiting == Waiting::LatestOnly && !m_state->queue.empty())
        return; // a newer write replaces it, an older one never does
    m_state->queue.push_front(std::move(write));
    start();
}

void SerialWriter::dropWaiting() { m_state->queue.clear(); }

void SerialWriter::hold() { m_state->held = true; }

void SerialWriter::release()
{
    m_state->held = false;
    start();
}

bool SerialWriter::isRunning() const { return m_state->running; }

bool SerialWriter::hasWaiting() const { return !m_state->queue.empty(); }

bool SerialWriter::isHeld() const { return m_state->held; }

void SerialWriter::setOnDrained(std::function<void()> onDrained)
{
    m_state->onDrained = std::move(onDrained);
}

void SerialWriter::start()
{
    if (!m_state->running && !m_state->held && !m_state->queue.empty())
        run(m_state);
}

QCoro::Task<void> SerialWriter::run(std::shared_ptr<State> state)
{
    state->running = true;
    while (!state->held && !state->queue.empty()) {
        // Kept here until the write has finished: its coroutine may live in this closure.
        const Write write = std::move(state->queue.front());
        state->queue.pop_front();
        try {
            co_await write();
        } catch (...) {
            // The write's own failure to report; the writes behind it still run.
        }
    }
    state->running = false;
    if (state->queue.empty() && state->onDrained)
        state->onDrained();
}

} // namespace torv
