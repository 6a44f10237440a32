#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace torv::backend {

class Database;

// Failed sign-ins counted in the database, so that every server on it slows the same guesser.
// Two counters per failure: the address at the client, and the client across all addresses.
class LoginFailureRepository {
public:
    enum class Counter { Account, Client };
    // The wait in milliseconds after a counter reached the given failures.
    using DelayRule = std::function<std::int64_t(Counter, int failures)>;

    explicit LoginFailureRepository(Database& db)
        : db_(db)
    {
    }

    // Whether neither counter holds a sign-in back at nowMs.
    bool allowed(const std::string& email, const std::string& client, std::int64_t nowMs);
    // Counts a failure on both counters; a counter whose last failure is older than forgetMs
    // starts again. Counters quiet for longer are deleted.
    void recordFailure(const std::string& email, const std::string& client, std::int64_t nowMs,
                       std::int64_t forgetMs, const DelayRule& delayMs);
    void clearAccount(const std::string& email, const std::string& client);

private:
    Database& db_;
};

} // namespace torv::backend
