#pragma once
#include "repo/guide_repository.h"
#include "service/caller.h"
#include "service/coach.h"
#include "service/guide_quota.h"
#include "service/guide_research.h"

#include <cstdint>
#include <string>

namespace torv::backend {

// "generate_guide" after its request is read: places the device, answers the library's guide for
// that exact name, or has one written within the user's quota, labels it from what was done and
// keeps it only when it passes the checks for its kind of device. Refusals throw DomainError
// (NeedsModel, RateLimited, GuideRejected), and the writer's own (CoachFailed, UnusableGuide, ...).
class GuideGenerator {
public:
    GuideGenerator(GuideRepository& guides, Coach& writer, GuideQuota& quota)
        : guides_(guides)
        , writer_(writer)
        , quota_(quota)
        , research_(guides)
    {
    }

    // deviceName: validated, spacing collapsed. Returns the id of the stored guide.
    std::int64_t generate(const std::string& deviceName, const Caller& caller);

    const GuideResearch& research() const { return research_; }

private:
    GuideRepository& guides_;
    Coach& writer_;
    GuideQuota& quota_;
    GuideResearch research_;
};

} // namespace torv::backend
