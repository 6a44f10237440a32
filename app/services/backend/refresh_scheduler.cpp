/*
 * Runs at most one session refresh at a time. The timer and direct callers both go through
 * refresh(), which starts a run or joins the one under way; start() keeps the run's failure in
 * m_error and emits settled to wake the waiters. requestWithRetries works on its arguments alone
 * and repeats one request until it is answered, refused or out of time.
 */
#include "services/backend/refresh_scheduler.h"

#include "services/backend/auth_requests.h"
#include "services/backend/backend_errors.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>

namespace torv {

RefreshScheduler::RefreshScheduler(Expiry expiry, std::function<qint64()> now, Run run,
                                   QObject* parent)
    : QObject(parent)
    , m_expiry(std::move(expiry))
    , m_now(std::move(now))
    , m_run(std::move(run))
{
    m_tick.setInterval(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &RefreshScheduler::onTick);
}

void RefreshScheduler::setEnabled(bool enabled)
{
    if (enabled && !m_tick.isActive()) {
        m_tick.start();
        // Queued on the event loop, so the first check comes right after the caller returns
        // instead of 10 s later.
        QTimer::singleShot(0, this, &RefreshScheduler::onTick);
    } else if (!enabled) {
        m_tick.stop();
    }
}

bool RefreshScheduler::isDue(qint64 expiresAt, qint64 now)
{
    const qint64 remaining = expiresAt - now;
    // Whole ticks, rounded down: 39 s left gives 3 and is due, 40 s gives 4 and is not. An expired
    // session gets -1 and is due.
    const qint64 ticksLeft = remaining < 0 ? -1 : remaining / (tickMilliseconds / 1000);
    return ticksLeft <= refreshThresholdTicks;
}

void RefreshScheduler::onTick()
{
    if (m_refreshing)
        return;
    const std::optional<qint64> expiresAt = m_expiry();
    if (!expiresAt || !isDue(*expiresAt, m_now()))
        return;
    [](QPointer<RefreshScheduler> self) -> QCoro::Task<void> {
        try {
            co_await self->refresh();
        } catch (...) {
            // Reported through refreshFailed or a SignedOut event; the next tick retries.
        }
    }(this);
}

QCoro::Task<void> RefreshScheduler::refresh()
{
    QPointer<RefreshScheduler> self(this);
    if (!m_refreshing)
        start();
    // start() runs in place up to its first suspension. If the whole run ended there, settled has
    // already been emitted and waiting for it here would not end.
    if (m_refreshing)
        co_await qCoro(this, &RefreshScheduler::settled);
    if (!self)
        throw clientShutDown();
    if (m_error)
        std::rethrow_exception(m_error);
}

QCoro::Task<void> RefreshScheduler::start()
{
    QPointer<RefreshScheduler> self(this);
    m_refreshing = true;
    m_error = nullptr;
    const RefreshOutcome outcome = co_await m_run();
    if (!self)
        co_return;
    m_error = outcome.failure;
    m_refreshing = false;
    Q_EMIT settled();
}

QCoro::Task<RefreshOutcome> requestWithRetries(const AuthRequests& requests, QString refreshToken,
                                               QPointer<QObject> owner)
{
    const auto started = std::chrono::steady_clock::now();
    auto delay = std::chrono::milliseconds(400);
    RefreshOutcome outcome;
    for (;;) {
        try {
            const QJsonObject answer = co_await requests.refresh(refreshToken);
            outcome.session = sessionFrom(answer);
            outcome.failure = nullptr;
            break;
        } catch (const TransportError&) {
            outcome.failure = std::current_exception();
        } catch (...) {
            outcome.failure = std::current_exception();
            break;
        }
        if (!owner)
            co_return RefreshOutcome{};
        // Tries that fail at once start at about 0, 0.4, 1.2, 2.8 and 6 s. The next would start at
        // 12.4 s, past the 10 s tick, so the last failure is returned.
        if (std::chrono::steady_clock::now() + delay - started >=
            std::chrono::milliseconds(RefreshScheduler::tickMilliseconds))
            break;
        co_await QCoro::sleepFor(delay);
        if (!owner)
            co_return RefreshOutcome{};
        delay = std::min(delay * 2, std::chrono::milliseconds(10000));
    }
    co_return outcome;
}

} // namespace torv
