#pragma once
#include "repo/guide_quota_repository.h"

#include <string>

namespace torv::backend {

struct GuideQuotaSettings {
    int perUser = 10; // guides one user may have written per window; 0: no limit
    int windowSeconds = 3600;
};

// How many guides one user may have written: a model call costs real time or money, and every
// guide is kept for everyone. Counted in the database, so all servers on it count together.
class GuideQuota {
public:
    GuideQuota(GuideQuotaRepository& counts, GuideQuotaSettings settings)
        : counts_(counts)
        , settings_(settings)
    {
    }

    // Counts one generation for the user, or throws DomainError RateLimited with the seconds to
    // wait when the user has used the window's guides.
    void take(const std::string& userId);

    const GuideQuotaSettings& settings() const { return settings_; }

private:
    GuideQuotaRepository& counts_;
    GuideQuotaSettings settings_;
};

} // namespace torv::backend
