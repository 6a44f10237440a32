/*
 * Holds back repeated failed logins by means of rows in login_failures, keyed by scope, client and
 * email. recordFailure raises three counters and sets the time until which each one holds; allowed
 * reads those times and changes nothing. recordSuccess drops the account counter and leaves a
 * 'familiar' row, which lets that client through a hold on the address but not through one on the
 * account or on the client itself.
 */
#include "repo/login_failure_repository.h"

#include "db/database.h"

namespace torv::backend {

namespace {

using Counter = LoginFailureRepository::Counter;

// These names are stored in the table and also written out in the SQL of the methods below, so
// renaming one means changing those statements and the stored rows as well.
const char* scopeName(Counter counter)
{
    switch (counter) {
    case Counter::Account: return "account";
    case Counter::Client: return "client";
    case Counter::Address: return "address";
    }
    return "account";
}

// The (client, email) key of a counter's row.
std::pair<std::string, std::string> rowKey(Counter counter, const std::string& email,
                                           const std::string& client)
{
    // Client leaves out the email, so failures on many emails from one client add up in one row.
    // Address leaves out the client, so failures on one email from many clients do the same.
    switch (counter) {
    case Counter::Account: return {client, email};
    case Counter::Client: return {client, ""};
    case Counter::Address: return {"", email};
    }
    return {client, email};
}

// Clients an address signed in from are remembered this long (their rows' last_failure_ms holds
// the time of the success).
constexpr std::int64_t kFamiliarForMs = 30LL * 24 * 3600 * 1000;

} // namespace

bool LoginFailureRepository::allowed(const std::string& email, const std::string& client,
                                     std::int64_t nowMs)
{
    return db_.with([&](Connection& c) {
        // Counter rows come back only while their hold is running, so each one found is a reason
        // to refuse; a hold that ends exactly at nowMs no longer counts.
        const auto rows = c.query(
            "SELECT scope FROM login_failures WHERE (next_allowed_ms > ? AND ((scope = "
            "'account' AND client = ? AND email = ?) OR (scope = 'client' AND client = ? AND "
            "email = '') OR (scope = 'address' AND client = '' AND email = ?))) OR (scope = "
            "'familiar' AND client = ? AND email = ? AND last_failure_ms > ?)",
            {nowMs, client, email, client, email, client, email, nowMs - kFamiliarForMs});
        bool familiar = false;
        bool heldByAddress = false;
        for (const auto& row : rows) {
            const auto scope = std::get<std::string>(row.at(0));
            // The query sets no order, so a hold on the address is only noted until all rows are
            // seen: the familiar row may come after it. An account or client hold refuses at once,
            // as nothing outweighs it.
            if (scope == "familiar")
                familiar = true;
            else if (scope == "address")
                heldByAddress = true;
            else
                return false;
        }
        return familiar || !heldByAddress;
    });
}

void LoginFailureRepository::recordFailure(const std::string& email, const std::string& client,
                                           std::int64_t nowMs, std::int64_t forgetMs,
                                           const DelayRule& delayMs)
{
    // With nowMs 10000 and forgetMs 4000 this is 6000: a counter that last failed at 5999 starts
    // again at 1 with its hold cleared, while one at 6000 counts on.
    const std::int64_t staleBefore = nowMs - forgetMs;
    db_.with([&](Connection& c) {
        c.transaction([&] {
            // Each failure takes its rows in this same order of scopes, so two concurrent ones
            // cannot each hold a row the other waits for.
            for (const auto counter : {Counter::Account, Counter::Client, Counter::Address}) {
                const auto [rowClient, key] = rowKey(counter, email, client);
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
                            {scopeName(counter), rowClient, key, nowMs, staleBefore, staleBefore});
                const auto failures = static_cast<int>(std::get<std::int64_t>(rows.at(0).at(0)));
                // The count includes this failure, so the rule sees 1 for the first. A delay of 0
                // leaves a hold that is still running in place; a positive one replaces it,
                // counted from now.
                if (const auto delay = delayMs(counter, failures); delay > 0) {
                    c.execute("UPDATE login_failures SET next_allowed_ms = ? WHERE scope = ? AND "
                              "client = ? AND email = ?",
                              {nowMs + delay, scopeName(counter), rowClient, key});
                }
            }
        });
        // Clears old rows of all users, not just this one's. Familiar rows have their own,
        // separate limit, because forgetMs applies to failures only.
        c.execute("DELETE FROM login_failures WHERE (scope <> 'familiar' AND last_failure_ms < "
                  "?) OR (scope = 'familiar' AND last_failure_ms < ?)",
                  {staleBefore, nowMs - kFamiliarForMs});
    });
}

void LoginFailureRepository::recordSuccess(const std::string& email, const std::string& client,
                                           std::int64_t nowMs)
{
    db_.with([&](Connection& c) {
        c.transaction([&] {
            // Only the account counter goes. The client and address counters also hold failures
            // from other emails or other clients, which this success says nothing about.
            c.execute("DELETE FROM login_failures WHERE scope = 'account' AND client = ? AND "
                      "email = ?",
                      {client, email});
            // Each further success moves the time forward, so the 30 days run from the latest
            // sign-in.
            c.execute("INSERT INTO login_failures (scope, client, email, failures, "
                      "last_failure_ms, next_allowed_ms) VALUES ('familiar', ?, ?, 0, ?, 0) "
                      "ON CONFLICT (scope, client, email) DO UPDATE SET last_failure_ms = "
                      "excluded.last_failure_ms",
                      {client, email, nowMs});
        });
    });
}

} // namespace torv::backend
