/*
 * Derives an AI guide's title and tier from the device name and the research previews, and checks
 * stored labels by deriving them again, so writing and checking cannot disagree.
 */
#include "domain/ai_guide_labels.h"

namespace torv::backend {

std::string aiGuideTitle(std::string_view deviceName)
{
    return std::string(deviceName) + " Teardown";
}

std::string aiGuideTier(const std::vector<SourcePreview>& previews)
{
    return std::string(previews.empty() ? kDraftTier : kResearchedTier);
}

bool aiGuideLabelsHold(const GuideDraft& content, std::string_view storedTitle,
                       std::string_view deviceName)
{
    return storedTitle == aiGuideTitle(deviceName) &&
           content.confidenceTier == aiGuideTier(content.researchPreviews);
}

} // namespace torv::backend
