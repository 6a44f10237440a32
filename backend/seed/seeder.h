#pragma once
#include "repo/guide_repository.h"

namespace torv::backend {

struct SeedPlan {
    bool sample = true;
    int syntheticGuides = 0;
};

// Fills the library once per data dir: the sample guides (when asked) and the synthetic guides
// (when asked, for load tests). Re-running with the same plan changes nothing.
void seedLibrary(GuideRepository& guides, const SeedPlan& plan);

constexpr std::int64_t kFirstSyntheticId = 100000;

} // namespace torv::backend
