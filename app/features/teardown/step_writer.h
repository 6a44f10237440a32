#pragma once

#include "core/app_export.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace torv {

class SessionRepository;

// Writes the session's step to the backend without holding up the page. Writes go one at a
// time and only the newest wanted value is kept, so the row always ends on the last step the
// user reached. A failed write is retried with growing pauses until it lands; while it keeps
// failing, `failingChanged` tells the page so it can say progress is not saved yet.
class TORV_APP_EXPORT StepWriter : public QObject {
    Q_OBJECT
public:
    // Pause before retry number `attempt` (1 = the first retry), in ms.
    using Backoff = std::function<int(int attempt)>;
    static int defaultBackoff(int attempt); // 500 ms doubling, at most 15 s

    StepWriter(SessionRepository& sessions, QString sessionId, Backoff backoff = defaultBackoff,
               QObject* parent = nullptr);

    void write(qint64 step, bool completed);

    bool isIdle() const { return !m_inFlight && !m_wanted; }
    bool isFailing() const { return m_failures > 0; }

    // The page is closing: keep retrying what is still unsaved for up to `attempts` more
    // tries under `owner` (which outlives the page), then delete itself.
    void finishUnder(QObject* owner, int attempts = 8);

Q_SIGNALS:
    void failingChanged(bool failing);
    void saved(qint64 step, bool completed);

private:
    struct Wanted {
        qint64 step;
        bool completed;
    };
    void pump();
    void setFailures(int failures);
    void settleIfDetached();

    SessionRepository& m_sessions;
    QString m_sessionId;
    Backoff m_backoff;
    std::optional<Wanted> m_wanted;
    bool m_inFlight = false;
    int m_failures = 0;
    std::optional<int> m_attemptsLeft; // set once detached from the page
    QTimer m_retry;
};

} // namespace torv
