#pragma once
#include "domain/device_classifier.h"
#include "repo/guide_repository.h"
#include "service/coach_writer.h"

#include <vector>

namespace torv::backend {

// Finds what a guide can be written from: verified guides of the library that were published
// (they carry a link) and are of the device's own family, as the classifier reads their titles.
class GuideResearch {
public:
    explicit GuideResearch(GuideRepository& guides)
        : guides_(guides)
    {
    }

    // Same-model guides first; at most kMaxSources, each with its first step's image.
    std::vector<ResearchSource> sourcesFor(const DeviceClassification& device) const;

    static constexpr size_t kMaxSources = 3;
    static constexpr size_t kMaxCandidates = 50;

private:
    GuideRepository& guides_;
};

} // namespace torv::backend
