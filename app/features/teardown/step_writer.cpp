/*
 * Sends one session's steps one at a time and repeats a failed write until it lands or suspend()
 * ends it. write() queues a job from send(); a failing job puts a fresh one back, holds the queue
 * and starts the timer, and the timer or retryNow() releases it.
 */
#include "features/teardown/step_writer.h"

#include "data/repositories/session_repository.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <algorithm>

namespace torv {

// Attempts 1 to 5 give 500, 1000, 2000, 4000 and 8000 ms; from the sixth on, 16000 is cut to
// 15000. The clamp also keeps the shift from overflowing.
int StepWriter::defaultBackoff(int attempt)
{
    const int shift = std::clamp(attempt - 1, 0, 5);
    return std::min(500 << shift, 15000);
}

StepWriter::StepWriter(SessionRepository& sessions, QString sessionId, Backoff backoff,
                       QObject* parent)
    : QObject(parent)
    , m_sessions(sessions)
    , m_sessionId(std::move(sessionId))
    , m_backoff(std::move(backoff))
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { m_writes.release(); });
}

void StepWriter::write(qint64 step, bool completed)
{
    m_suspended = false;
    Q_EMIT queued(step, completed);
    m_writes.enqueue(send(step, completed));
}

void StepWriter::retryNow()
{
    if (!m_retry.isActive())
        return;
    m_retry.stop();
    m_writes.release();
}

void StepWriter::suspend()
{
    // Set so that a write still in flight is not put back if it fails.
    m_suspended = true;
    m_retry.stop();
    m_writes.dropWaiting();
    m_writes.release();
    setFailures(0);
}

SerialWriter::Write StepWriter::send(qint64 step, bool completed)
{
    // The repository is a copy: the one this writer was given may be gone before the write ends.
    return [self = QPointer<StepWriter>(this), sessions = m_sessions, id = m_sessionId, step,
            completed]() mutable -> QCoro::Task<void> {
        bool ok = true;
        try {
            co_await sessions.updateStep(id, step, completed);
        } catch (...) {
            ok = false;
        }
        // The writer may be destroyed during the await.
        if (!self)
            co_return;
        if (ok) {
            self->setFailures(0);
            Q_EMIT self->saved(step, completed);
        } else if (!self->m_suspended) {
            self->m_writes.putBack(self->send(step, completed));
            // Counted before the pause is chosen, so the first failure asks for attempt 1.
            self->setFailures(self->m_failures + 1);
            self->m_writes.hold();
            self->m_retry.start(self->m_backoff(self->m_failures));
        }
    };
}

void StepWriter::setFailures(int failures)
{
    const bool was = isFailing();
    m_failures = failures;
    if (was != isFailing())
        Q_EMIT failingChanged(isFailing());
}

} // namespace torv
