#pragma once

#include "services/backend/auth_session.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace torv {

class AuthRequests;

// What the requests of one refresh ended with: the new session, or the last failure.
struct RefreshOutcome {
    std::optional<AuthSession> session;
    std::exception_ptr failure;
};

// When the session is refreshed, and how a refresh is run. A tick every 10 s refreshes a
// session that expires within three ticks; the first tick comes at once, so an expired
// session restored at start is refreshed right away. One refresh runs at a time: whoever asks
// meanwhile waits for the one running and shares its outcome.
class RefreshScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr int tickMilliseconds = 10000;
    static constexpr qint64 refreshThresholdTicks = 3;

    // The expiry (Unix seconds) of the session to refresh; empty while signed out.
    using Expiry = std::function<std::optional<qint64>()>;
    // One refresh, from its first request to its outcome applied to the session; the
    // outcome's failure is what its waiters see.
    using Run = std::function<QCoro::Task<RefreshOutcome>()>;

    RefreshScheduler(Expiry expiry, std::function<qint64()> now, Run run,
                     QObject* parent = nullptr);

    void setEnabled(bool enabled);
    // Starts a refresh unless one runs, and waits for it; throws what it failed with.
    QCoro::Task<void> refresh();

    // Whether a tick at `now` refreshes a session that expires at `expiresAt`.
    static bool isDue(qint64 expiresAt, qint64 now);

Q_SIGNALS:
    // A refresh has ended.
    void settled();

private:
    void onTick();
    QCoro::Task<void> start();

    Expiry m_expiry;
    std::function<qint64()> m_now;
    Run m_run;
    QTimer m_tick;
    bool m_refreshing = false;
    std::exception_ptr m_error;
};

// Asks `requests` to refresh until the service answers or refuses. When it cannot be reached
// the request is sent again after 400 ms, 800 ms, … (at most 10 s) while the next try still
// starts within one tick of the first. Stops, with an empty outcome, when `owner` (which holds
// `requests`) is gone.
QCoro::Task<RefreshOutcome> requestWithRetries(const AuthRequests& requests, QString refreshToken,
                                               QPointer<QObject> owner);

} // namespace torv
