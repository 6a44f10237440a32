#pragma once
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace torv::backend {

// Slows down password guessing per address: after a few failures every further attempt must wait
// a delay that doubles with each failure (capped), and attempts inside the delay are refused.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit LoginThrottle(int failuresBeforeDelay)
        : freeFailures_(failuresBeforeDelay)
    {
    }

    bool allowed(const std::string& email, Clock::time_point now);
    void recordFailure(const std::string& email, Clock::time_point now);
    void recordSuccess(const std::string& email);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point nextAllowed{};
        Clock::time_point lastFailure{};
    };
    int freeFailures_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace torv::backend
