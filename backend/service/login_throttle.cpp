#include "service/login_throttle.h"

#include <algorithm>

namespace torv::backend {

namespace {
constexpr auto kForgetAfter = std::chrono::minutes(30);
constexpr std::int64_t kMaxDelaySeconds = 300;
constexpr size_t kMaxEntries = 100000;
} // namespace

bool LoginThrottle::allowed(const std::string& email, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(email);
    return it == entries_.end() || now >= it->second.nextAllowed;
}

void LoginThrottle::recordFailure(const std::string& email, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kMaxEntries) {
        std::erase_if(entries_,
                      [&](const auto& kv) { return now - kv.second.lastFailure > kForgetAfter; });
    }
    auto& e = entries_[email];
    if (e.failures > 0 && now - e.lastFailure > kForgetAfter)
        e = Entry{};
    ++e.failures;
    e.lastFailure = now;
    if (e.failures >= freeFailures_) {
        const int exponent = std::min(e.failures - freeFailures_, 16);
        const std::int64_t delay =
            std::min<std::int64_t>(std::int64_t{1} << exponent, kMaxDelaySeconds);
        e.nextAllowed = now + std::chrono::seconds(delay);
    }
}

void LoginThrottle::recordSuccess(const std::string& email)
{
    std::lock_guard lock(mutex_);
    entries_.erase(email);
}

} // namespace torv::backend
