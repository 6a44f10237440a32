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
std::int64_t throttleDelaySeconds(int failures, int freeFailures, std::int64_t maxSeconds = 300);
// Failures on one address from all clients together before the address is slowed down, and the
// longest wait that count imposes: guessing from many clients is slowed to a crawl, while the
// owner waits seconds at most, and not at all from a client the address signed in from before.
constexpr int kAccountWideFreeFailures = 20;
constexpr std::int64_t kAccountWideMaxDelaySeconds = 30;
// A count whose last failure is older than this starts again.
constexpr std::chrono::minutes kThrottleForgetAfter{30};
// How long a client stays known to an address after signing in to it.
constexpr std::chrono::hours kFamiliarClientFor{30 * 24};

// Slows down password guessing. Failures count per (address, client) with a small budget, per
// client across all addresses with a larger one, and per address across all clients; once a
// budget is spent every further attempt must wait a delay that doubles with each failure
// (capped), and attempts inside the delay are refused. The count across clients holds back only
// clients the address has not signed in from, and never for long, so a stranger's failures never
// lock the owner out. Memory is bounded: quiet entries are forgotten and the tables never hold
// more than maxEntries each.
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
    // Clears the address's count for that client and remembers the client as the address's. The
    // client's own count stays: signing in to an account of one's own must not buy more guesses
    // at others; the count across clients stays too: the guessing goes on.
    void recordSuccess(const std::string& email, const std::string& client) override
    {
        recordSuccess(email, client, Clock::now());
    }
    void recordSuccess(const std::string& email, const std::string& client, Clock::time_point now);

    std::size_t trackedEntries();

private:
    struct Entry {
        int failures = 0;
        Clock::time_point nextAllowed{};
        Clock::time_point lastFailure{};
    };
    struct Counter {
        int freeFailures;
        std::int64_t maxDelaySeconds;
        std::unordered_map<std::string, Entry> entries;
    };
    bool allowedBy(const Counter& counter, const std::string& key, Clock::time_point now) const;
    void fail(Counter& counter, const std::string& key, Clock::time_point now);
    void makeRoom(Counter& counter, Clock::time_point now);

    std::size_t maxEntries_;
    std::mutex mutex_;
    Counter byAccount_;
    Counter byClient_;
    Counter byAddress_;
    // (client, address) pairs that signed in, with the time of the last success.
    std::unordered_map<std::string, Clock::time_point> familiar_;
};

} // namespace torv::backend
