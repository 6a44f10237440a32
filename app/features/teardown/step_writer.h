#pragma once

#include "core/app_export.h"
#include "core/threads/serial_writer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace torv {

class SessionRepository;

// Writes one session's step to the backend without holding up the page. Writes go one at a
// time and only the newest wanted value is kept, so the row always ends on the last step the
// user reached. A failed write is retried with growing pauses until it lands, however long
// that takes; the outbox that owns the writer keeps it for the whole run (see StepOutbox).
class TORV_APP_EXPORT StepWriter : public QObject {
    Q_OBJECT
public:
    // Pause before retry number `attempt` (1 = the first retry), in ms.
    using Backoff = std::function<int(int attempt)>;
    static int defaultBackoff(int attempt); // 500 ms doubling, at most 15 s

    StepWriter(SessionRepository& sessions, QString sessionId, Backoff backoff = defaultBackoff,
               QObject* parent = nullptr);

    const QString& sessionId() const { return m_sessionId; }
    void write(qint64 step, bool completed);
    void setBackoff(Backoff backoff) { m_backoff = std::move(backoff); }

    // Sends a write that waits for its retry now (the server is back).
    void retryNow();
    // Drops the unsent value and stops retrying (its user signed out); a write in flight
    // still finishes.
    void suspend();

    bool isIdle() const { return !m_writes.isRunning() && !m_writes.hasWaiting(); }
    bool isFailing() const { return m_failures > 0; }

Q_SIGNALS:
    void failingChanged(bool failing);
    // A value was handed over by write(); it is unsaved until saved() names it.
    void queued(qint64 step, bool completed);
    void saved(qint64 step, bool completed);

private:
    SerialWriter::Write send(qint64 step, bool completed);
    void setFailures(int failures);

    SessionRepository& m_sessions;
    QString m_sessionId;
    Backoff m_backoff;
    // Held while a failed write waits for its retry.
    SerialWriter m_writes{SerialWriter::Waiting::LatestOnly, SerialWriter::OnDestroy::DropWaiting};
    int m_failures = 0;
    bool m_suspended = false;
    QTimer m_retry;
};

} // namespace torv
