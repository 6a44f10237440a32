#include "features/teardown/step_writer.h"

#include "data/repositories/session_repository.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <algorithm>

namespace torv {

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
    connect(&m_retry, &QTimer::timeout, this, &StepWriter::pump);
}

void StepWriter::write(qint64 step, bool completed)
{
    m_suspended = false;
    m_wanted = Wanted{step, completed};
    Q_EMIT queued(step, completed);
    if (!m_retry.isActive())
        pump();
}

void StepWriter::retryNow()
{
    if (!m_retry.isActive())
        return;
    m_retry.stop();
    pump();
}

void StepWriter::suspend()
{
    m_suspended = true;
    m_retry.stop();
    m_wanted.reset();
    setFailures(0);
}

void StepWriter::pump()
{
    if (m_inFlight || !m_wanted)
        return;
    const Wanted sending = *m_wanted;
    m_wanted.reset();
    m_inFlight = true;
    [](QPointer<StepWriter> self, SessionRepository sessions, QString id,
       Wanted value) -> QCoro::Task<void> {
        bool ok = true;
        try {
            co_await sessions.updateStep(id, value.step, value.completed);
        } catch (...) {
            ok = false;
        }
        if (!self)
            co_return;
        self->m_inFlight = false;
        if (ok) {
            self->setFailures(0);
            Q_EMIT self->saved(value.step, value.completed);
            self->pump();
        } else if (!self->m_suspended) {
            if (!self->m_wanted)
                self->m_wanted = value; // a newer step replaces it, an older one never does
            self->setFailures(self->m_failures + 1);
            self->m_retry.start(self->m_backoff(self->m_failures));
        }
    }(this, m_sessions, m_sessionId, sending);
}

void StepWriter::setFailures(int failures)
{
    const bool was = isFailing();
    m_failures = failures;
    if (was != isFailing())
        Q_EMIT failingChanged(isFailing());
}

} // namespace torv
