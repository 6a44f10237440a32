#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace torv {

// A restartable single-shot timer. The controllers take one so that tests can fire a
// debounce by hand instead of waiting for it.
class DebounceTimer {
public:
    virtual ~DebounceTimer() = default;
    // (Re)starts the countdown; a pending timeout is replaced.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// The production timer: a QTimer on the owner's thread.
class QtDebounceTimer final : public DebounceTimer {
public:
    QtDebounceTimer();
    void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
    void cancel() override;
    bool isPending() const override;

private:
    QTimer m_timer;
    std::function<void()> m_onTimeout;
};

// For tests: fires only when told to.
class ManualDebounceTimer final : public DebounceTimer {
public:
    void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
    void cancel() override;
    bool isPending() const override { return m_pending; }
    // Runs the pending timeout, if any.
    void fire();

    std::chrono::milliseconds lastDelay{0};
    int startCount = 0;

private:
    bool m_pending = false;
    std::function<void()> m_onTimeout;
};

} // namespace torv
