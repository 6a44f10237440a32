#include "seed/seeder.h"

#include "seed/sample_library.h"

#include <string>

namespace torv::backend {

void seedLibrary(GuideRepository& guides, const SeedPlan& plan)
{
    if (plan.sample && !guides.setting("sample_seeded")) {
        guides.insertTeardowns(sampleLibrary());
        guides.setSetting("sample_seeded", "1");
    }
    if (plan.syntheticGuides > 0) {
        const int already = std::stoi(guides.setting("synthetic_guides").value_or("0"));
        if (already < plan.syntheticGuides) {
            guides.insertTeardowns(
                syntheticLibrary(plan.syntheticGuides - already, kFirstSyntheticId + already));
            guides.setSetting("synthetic_guides", std::to_string(plan.syntheticGuides));
        }
    }
}

} // namespace torv::backend
