#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace torv::backend {

class Database;

// Failed sign-ins counted in the database, so that every server on it slows the same guesser.
// Three counters per failure: the address at the client, the client across all addresses, and the
// address across all clients; the last holds back only clients the address never signed in from.
class LoginFailureRepository {
public:
    enum class Counter { Account, Client, Address };
    // The wait in milliseconds after a counter reached the given failures.
    using DelayRule = std::function<std::int64_t(Counter, int failures)>;

    explicit LoginFailureRepository(Database& db)
        : db_(db)
    {
    }

    // Whether no counter holds a sign-in back at nowMs.
    bool allowed(const std::string& email, const std::string& client, std::int64_t nowMs);
    // Counts a failure on both counters; a counter whose last failure is older than forgetMs
    // starts again. Counters quiet for longer are deleted.
    void recordFailure(const std::string& email, const std::string& client, std::int64_t nowMs,
                       std::int64_t forgetMs, const DelayRule& delayMs);
    // A success: clears the address's count at the client and remembers the client as one the
    // address signs in from.
    void recordSuccess(const std::string& email, const std::string& client, std::int64_t nowMs);

private:
    Database& db_;
};

} // namespace torv::backend
