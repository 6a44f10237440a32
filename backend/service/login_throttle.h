#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace torv::backend {

// Slows down password guessing: the rules of LoginThrottle, counted where the server keeps them.
class SignInThrottle {
public:
    virtual ~SignInThrottle() = default;
    virtual bool allowed(const std::string& email, const std::string& client) = 0;
    virtual void recordFailure(const std::string& email, const std::string& client) = 0;
    virtual void recordSuccess(const std::string& email, const std::string& client) = 0;
};

// The wait after the given failure count once freeFailures are spent: doubling, capped.
std::int64_t throttleDelaySeconds(int failures, int freeFailures);
// A count whose last failure is older than this starts again.
constexpr std::chrono::minutes kThrottleForgetAfter{30};

// Slows down password guessing. Failures count per (address, client) with a small budget and per
// client across all addresses with a larger one; once a budget is spent every further attempt must
// wait a delay that doubles with each failure (capped), and attempts inside the delay are refused.
// A stranger's failures from another client never lock the owner out. Memory is bounded: quiet
// entries are forgotten and the tables never hold more than maxEntries each.
// Counted in this process's memory, for a server that is the only one on its database.
class LoginThrottle final : public SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kDefaultClientFailures = 50;
    static constexpr std::size_t kDefaultMaxEntries = 100000;

    explicit LoginThrottle(int failuresBeforeDelay,
                           int clientFailuresBeforeDelay = kDefaultClientFailures,
                           std::size_t maxEntries = kDefaultMaxEntries);

    bool allowed(const std::string& email, const std::string& client) override
    {
        return allowed(email, client, Clock::now());
    }
    void recordFailure(const std::string& email, const std::string& client) override
    {
        recordFailure(email, client, Clock::now());
    }

    bool allowed(const std::string& email, const std::string& client, Clock::time_point now);
    void recordFailure(const std::string& email, const std::string& client, Clock::time_point now);
    // Clears the address's count for that client. The client's own count stays: signing in to an
    // account of one's own must not buy more guesses at others.
    void recordSuccess(const std::string& email, const std::string& client) override;

    std::size_t trackedEntries();

private:
    struct Entry {
        int failures = 0;
        Clock::time_point nextAllowed{};
        Clock::time_point lastFailure{};
    };
    struct Counter {
        int freeFailures;
        std::unordered_map<std::string, Entry> entries;
    };
    bool allowedBy(const Counter& counter, const std::string& key, Clock::time_point now) const;
    void fail(Counter& counter, const std::string& key, Clock::time_point now);
    void makeRoom(Counter& counter, Clock::time_point now);

    std::size_t maxEntries_;
    std::mutex mutex_;
    Counter byAccount_;
    Counter byClient_;
};

} // namespace torv::backend
