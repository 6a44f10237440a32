/*
 * Tracks failed sign-ins in three counters, keyed by address with client, by client alone and by
 * address alone, and refuses attempts while a delay runs. A caller asks allowed first and then
 * reports the outcome, since asking changes no count. A failure feeds all three counters; a
 * success clears only the pair's and marks the pair as familiar, which exempts it from the
 * address-wide delay. One mutex guards all the tables, and the private helpers expect it to be
 * held.
 */
#include "service/login_throttle.h"

#include <algorithm>
#include <vector>

namespace torv::backend {

namespace {
constexpr auto kForgetAfter = kThrottleForgetAfter;
constexpr std::int64_t kMaxDelaySeconds = 300;

std::string accountKey(const std::string& email, const std::string& client)
{
    // A NUL never occurs in a client address, so the pair cannot collide with another pair.
    return client + '\0' + email;
}
} // namespace

std::int64_t throttleDelaySeconds(int failures, int freeFailures, std::int64_t maxSeconds)
{
    if (failures < freeFailures)
        return 0;
    // With 5 free failures, the 5th gives 1 second, the 8th gives 8, and the 14th would give 512
    // but is cut to 300. Limiting the exponent keeps the shift within 64 bits however high the
    // count climbs.
    const int exponent = std::min(failures - freeFailures, 16);
    return std::min<std::int64_t>(std::int64_t{1} << exponent, maxSeconds);
}

// At least one entry is allowed: with a limit of zero, the loop in makeRoom could never finish and
// would erase from an empty table.
LoginThrottle::LoginThrottle(int failuresBeforeDelay, int clientFailuresBeforeDelay,
                             std::size_t maxEntries)
    : maxEntries_(std::max<std::size_t>(maxEntries, 1))
    , byAccount_{failuresBeforeDelay, kMaxDelaySeconds, {}}
    , byClient_{clientFailuresBeforeDelay, kMaxDelaySeconds, {}}
    , byAddress_{kAccountWideFreeFailures, kAccountWideMaxDelaySeconds, {}}
{
}

bool LoginThrottle::allowedBy(const Counter& counter, const std::string& key,
                              Clock::time_point now) const
{
    // A key without an entry has no delay, and an entry within its budget still holds the default
    // nextAllowed, the clock's epoch.
    const auto it = counter.entries.find(key);
    return it == counter.entries.end() || now >= it->second.nextAllowed;
}

bool LoginThrottle::allowed(const std::string& email, const std::string& client,
                            Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    const auto known = familiar_.find(accountKey(email, client));
    // Familiarity lifts only the address-wide check; the pair's and the client's own delays still
    // apply.
    const bool familiar = known != familiar_.end() && now - known->second < kFamiliarClientFor;
    return allowedBy(byAccount_, accountKey(email, client), now) &&
           allowedBy(byClient_, client, now) && (familiar || allowedBy(byAddress_, email, now));
}

// Forgets quiet entries; when the table is still full, the half that failed longest ago goes.
void LoginThrottle::makeRoom(Counter& counter, Clock::time_point now)
{
    auto& entries = counter.entries;
    if (entries.size() < maxEntries_)
        return;
    std::erase_if(entries,
                  [&](const auto& kv) { return now - kv.second.lastFailure > kForgetAfter; });
    if (entries.size() < maxEntries_)
        return;
    std::vector<Clock::time_point> times;
    times.reserve(entries.size());
    for (const auto& kv : entries)
        times.push_back(kv.second.lastFailure);
    // The median time is the cutoff: for failures at 1, 2, 3 and 4 it is 3, so 1 and 2 go.
    // nth_element finds it without a full sort.
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    const auto cutoff = *middle;
    std::erase_if(entries, [&](const auto& kv) { return kv.second.lastFailure < cutoff; });
    // Equal times cannot all be told apart by age: drop from the front until there is room.
    while (entries.size() >= maxEntries_)
        entries.erase(entries.begin());
}

void LoginThrottle::fail(Counter& counter, const std::string& key, Clock::time_point now)
{
    // Only a new key needs room, and it is made before the insertion so the table stays within its
    // limit and the reference taken next stays valid.
    if (counter.entries.find(key) == counter.entries.end())
        makeRoom(counter, now);
    auto& e = counter.entries[key];
    // Resetting the whole entry also drops its old delay, so the count restarts at 1.
    if (e.failures > 0 && now - e.lastFailure > kForgetAfter)
        e = Entry{};
    ++e.failures;
    e.lastFailure = now;
    if (e.failures >= counter.freeFailures)
        e.nextAllowed = now + std::chrono::seconds(throttleDelaySeconds(
                                  e.failures, counter.freeFailures, counter.maxDelaySeconds));
}

void LoginThrottle::recordFailure(const std::string& email, const std::string& client,
                                  Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    fail(byAccount_, accountKey(email, client), now);
    fail(byClient_, client, now);
    fail(byAddress_, email, now);
}

void LoginThrottle::recordSuccess(const std::string& email, const std::string& client,
                                  Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    byAccount_.entries.erase(accountKey(email, client));
    const auto key = accountKey(email, client);
    // A pair already known is just refreshed below and evicts nobody.
    if (familiar_.size() >= maxEntries_ && !familiar_.contains(key)) {
        std::erase_if(familiar_,
                      [&](const auto& kv) { return now - kv.second >= kFamiliarClientFor; });
        // Still full: the oldest half goes.
        if (familiar_.size() >= maxEntries_) {
            std::vector<Clock::time_point> times;
            for (const auto& kv : familiar_)
                times.push_back(kv.second);
            const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
            std::nth_element(times.begin(), middle, times.end());
            const auto cutoff = *middle;
            // The cutoff itself is included, so something is removed even when all times are
            // equal, and no further loop is needed.
            std::erase_if(familiar_, [&](const auto& kv) { return kv.second <= cutoff; });
        }
    }
    familiar_[key] = now;
}

std::size_t LoginThrottle::trackedEntries()
{
    std::lock_guard lock(mutex_);
    // Sums four tables, each with its own limit, so the total may exceed maxEntries_.
    return byAccount_.entries.size() + byClient_.entries.size() + byAddress_.entries.size() +
           familiar_.size();
}

} // namespace torv::backend
