#pragma once
#include "repo/login_failure_repository.h"
#include "service/login_throttle.h"

namespace torv::backend {

// The rules of LoginThrottle with the counts in the database, for servers that share one: a guess
// counts on whichever server it reaches. Times are wall-clock, the one clock servers share.
class SharedLoginThrottle final : public SignInThrottle {
public:
    SharedLoginThrottle(LoginFailureRepository& failures, int failuresBeforeDelay,
                        int clientFailuresBeforeDelay = LoginThrottle::kDefaultClientFailures);

    bool allowed(const std::string& email, const std::string& client) override;
    void recordFailure(const std::string& email, const std::string& client) override;
    void recordSuccess(const std::string& email, const std::string& client) override;

private:
    LoginFailureRepository& failures_;
    int accountFreeFailures_;
    int clientFreeFailures_;
};

} // namespace torv::backend
