#pragma once
#include "domain/device_classifier.h"
#include "repo/guide_repository.h"
#include "service/coach.h"

#include <vector>

namespace torv::backend {

// Finds what a guide can be written from: verified guides of the library that were published
// (they carry a link) and are of the device's own family, as the classifier reads their titles;
// and what a question asked in a guide can be answered from: the verified guides closest to it.
class GuideResearch {
public:
    explicit GuideResearch(GuideRepository& guides)
        : guides_(guides)
    {
    }

    // Same-model guides first; at most kMaxSources, each with its first step's image.
    std::vector<ResearchSource> sourcesFor(const DeviceClassification& device) const;

    // For a question asked in a guide: the verified guides closest to the device its title names
    // (same model first, then the family), other than a guide of that very title; at most `most`.
    std::vector<ResearchSource> closestTo(const std::string& guideTitle, size_t most) const;

    static constexpr size_t kMaxSources = 3;
    static constexpr size_t kMaxCandidates = 50;

private:
    // Verified guides whose titles read as the device's family and kind, same model first.
    std::vector<ResearchSource> familyGuides(const DeviceClassification& device,
                                             bool publishedOnly) const;
    GuideRepository& guides_;
};

} // namespace torv::backend
