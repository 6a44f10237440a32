/*
 * Turns the three sign-in calls into calls on the shared repository, adding the current time in
 * milliseconds and the rule for how long to delay. The counts live in the repository; this object
 * keeps only its allowances and a reference.
 */
#include "service/shared_login_throttle.h"

#include <chrono>

namespace torv::backend {

namespace {

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

SharedLoginThrottle::SharedLoginThrottle(LoginFailureRepository& failures, int failuresBeforeDelay,
                                         int clientFailuresBeforeDelay)
    : failures_(failures)
    , accountFreeFailures_(failuresBeforeDelay)
    , clientFreeFailures_(clientFailuresBeforeDelay)
{
}

bool SharedLoginThrottle::allowed(const std::string& email, const std::string& client)
{
    return failures_.allowed(email, client, nowMs());
}

void SharedLoginThrottle::recordFailure(const std::string& email, const std::string& client)
{
    using Counter = LoginFailureRepository::Counter;
    const auto forget = std::chrono::milliseconds(kThrottleForgetAfter).count();
    // The repository passes in a counter and its number of failures, and the callback answers with
    // a delay in milliseconds: 3 seconds becomes 3000.
    failures_.recordFailure(email, client, nowMs(), forget, [this](Counter counter, int failures) {
        if (counter == Counter::Address) {
            return throttleDelaySeconds(failures, kAccountWideFreeFailures,
                                        kAccountWideMaxDelaySeconds) *
                   1000;
        }
        // Account and client allowances come from the constructor, while the address counter above
        // uses a fixed allowance and its own cap.
        const int free = counter == Counter::Account ? accountFreeFailures_ : clientFreeFailures_;
        return throttleDelaySeconds(failures, free) * 1000;
    });
}

void SharedLoginThrottle::recordSuccess(const std::string& email, const std::string& client)
{
    failures_.recordSuccess(email, client, nowMs());
}

} // namespace torv::backend
