/*
 * Slows repeated failed sign-ins by keeping, for each counter, a failure count and the time until
 * which the next attempt is held back. allowed reads those times, recordFailure raises the counts
 * and sets the times from the caller's rule, and clearAccount drops one account counter. Client
 * rows carry an empty email, so scope, client and email together identify both kinds of row.
 */
#include "repo/login_failure_repository.h"

#include "db/database.h"

namespace torv::backend {

namespace {

const char* scopeName(LoginFailureRepository::Counter counter)
{
    return counter == LoginFailureRepository::Counter::Account ? "account" : "client";
}

} // namespace

bool LoginFailureRepository::allowed(const std::string& email, const std::string& client,
                                     std::int64_t nowMs)
{
    return db_.with([&](Connection& c) {
        // A row blocks while next_allowed_ms is greater than nowMs, so an attempt at exactly that
        // time passes, as does one with no rows.
        return c
            .query("SELECT 1 FROM login_failures WHERE next_allowed_ms > ? AND ((scope = "
                   "'account' AND client = ? AND email = ?) OR (scope = 'client' AND client = ? "
                   "AND email = ''))",
                   {nowMs, client, email, client})
            .empty();
    });
}

void LoginFailureRepository::recordFailure(const std::string& email, const std::string& client,
                                           std::int64_t nowMs, std::int64_t forgetMs,
                                           const DelayRule& delayMs)
{
    // With nowMs 5000 and forgetMs 1000 this is 4000: a last failure at 3999 restarts the count at
    // 1, one at 4000 still adds to it.
    const std::int64_t staleBefore = nowMs - forgetMs;
    db_.with([&](Connection& c) {
        c.transaction([&] {
            for (const auto counter : {Counter::Account, Counter::Client}) {
                const std::string key = counter == Counter::Account ? email : std::string();
                // The upsert holds the row until the commit, so concurrent failures on several
                // servers each count.
                const auto rows =
                    c.query("INSERT INTO login_failures (scope, client, email, failures, "
                            "last_failure_ms, next_allowed_ms) VALUES (?, ?, ?, 1, ?, 0) "
                            "ON CONFLICT (scope, client, email) DO UPDATE SET "
                            "failures = CASE WHEN login_failures.last_failure_ms < ? THEN 1 "
                            "ELSE login_failures.failures + 1 END, "
                            "next_allowed_ms = CASE WHEN login_failures.last_failure_ms < ? THEN 0 "
                            "ELSE login_failures.next_allowed_ms END, "
                            "last_failure_ms = excluded.last_failure_ms RETURNING failures",
                            {scopeName(counter), client, key, nowMs, staleBefore, staleBefore});
                const auto failures = static_cast<int>(std::get<std::int64_t>(rows.at(0).at(0)));
                // Without a positive delay the column stays as the upsert left it: 0 for a new or
                // restarted counter, otherwise the earlier wait.
                if (const auto delay = delayMs(counter, failures); delay > 0) {
                    c.execute("UPDATE login_failures SET next_allowed_ms = ? WHERE scope = ? AND "
                              "client = ? AND email = ?",
                              {nowMs + delay, scopeName(counter), client, key});
                }
            }
        });
        c.execute("DELETE FROM login_failures WHERE last_failure_ms < ?", {staleBefore});
    });
}

// Leaves the client counter alone, so clearing one account does not wipe the failures that client
// collected on other addresses.
void LoginFailureRepository::clearAccount(const std::string& email, const std::string& client)
{
    db_.with([&](Connection& c) {
        c.execute("DELETE FROM login_failures WHERE scope = 'account' AND client = ? AND email = ?",
                  {client, email});
    });
}

} // namespace torv::backend
