/*
 * Both timers keep one callback, which a new start() replaces; the Qt timer runs it from its
 * QTimer, the manual one from fire().
 */
#include "core/timing/debounce_timer.h"

namespace torv {

QtDebounceTimer::QtDebounceTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (m_onTimeout)
            m_onTimeout();
    });
}

void QtDebounceTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout)
{
    m_onTimeout = std::move(onTimeout);
    m_timer.start(delay);
}

void QtDebounceTimer::cancel() { m_timer.stop(); }

bool QtDebounceTimer::isPending() const { return m_timer.isActive(); }

void ManualDebounceTimer::start(std::chrono::milliseconds delay, std::function<void()> onTimeout)
{
    lastDelay = delay;
    ++startCount;
    m_pending = true;
    m_onTimeout = std::move(onTimeout);
}

void ManualDebounceTimer::cancel() { m_pending = false; }

void ManualDebounceTimer::fire()
{
    if (!m_pending)
        return;
    // Cleared first, so isPending() is already false inside the callback and a nested fire() does
    // nothing.
    m_pending = false;
    if (m_onTimeout)
        m_onTimeout();
}

} // namespace torv
