/*
 * Turns a seed plan into seedUpTo calls, each with a callback that makes the guides.
 */
#include "seed/seeder.h"

#include "seed/sample_library.h"

#include <string>

namespace torv::backend {

void seedLibrary(GuideRepository& guides, const SeedPlan& plan)
{
    // The sample is one step, so its callback ignores the range.
    if (plan.sample)
        guides.seedUpTo("sample_seeded", 1, [](int, int) { return sampleLibrary(); });
    if (plan.syntheticGuides > 0) {
        guides.seedUpTo("synthetic_guides", plan.syntheticGuides, [](int from, int count) {
            return syntheticLibraryPart(from, count, kFirstSyntheticId);
        });
    }
}

} // namespace torv::backend
