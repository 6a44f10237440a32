/*
 * Turns a count kept per user in the repository into either a silent pass or an error that says
 * how long to wait.
 */
#include "service/guide_quota.h"

#include "domain/domain_error.h"

#include <chrono>

namespace torv::backend {

namespace {

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Rounds up, so the wait named is not too short: 119 gives "119 seconds", 121 gives "3 minutes"
// and 7201 gives "3 hours".
std::string inWords(std::int64_t seconds)
{
    if (seconds < 120)
        return std::to_string(seconds) + " seconds";
    if (seconds < 2 * 3600)
        return std::to_string((seconds + 59) / 60) + " minutes";
    return std::to_string((seconds + 3599) / 3600) + " hours";
}

} // namespace

void GuideQuota::take(const std::string& userId)
{
    if (settings_.perUser <= 0)
        return;
    // Widened before multiplying, so a long window cannot overflow int.
    const std::int64_t windowMs = std::int64_t{settings_.windowSeconds} * 1000;
    const auto waitMs = counts_.take(userId, nowMs(), windowMs, settings_.perUser);
    if (!waitMs)
        return;
    // Rounded up: 1500 ms left becomes 2 seconds.
    const std::int64_t seconds = (*waitMs + 999) / 1000;
    DomainError error(DomainError::Kind::RateLimited,
                      "You have had " + std::to_string(settings_.perUser) +
                          " guides written in the last " + inWords(settings_.windowSeconds) +
                          ". Try again in " + inWords(seconds) + ".");
    error.retryAfterSeconds = seconds;
    throw error;
}

} // namespace torv::backend
