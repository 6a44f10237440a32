#pragma once
#include "domain/guide_content.h"

#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// The labels of an AI guide, which the server alone sets from what was done. The app tells the
// user the guide followed published teardowns when the tier holds "RESEARCHED", shows the teal
// verified badge when it holds "VERIFIED", and otherwise says the guide is AI-assisted and not a
// verified teardown.
//
// Written from published guides the server found and handed to the writer, listed in the
// content's research previews.
inline constexpr std::string_view kResearchedTier = "AI RESEARCHED";
// Everything else: the coach's own draft from its general knowledge of the kind of device.
inline constexpr std::string_view kDraftTier = "AI DRAFT";

std::string aiGuideTitle(std::string_view deviceName);
std::string aiGuideTier(const std::vector<SourcePreview>& previews);

// Whether stored labels are the ones the server gives: the tier claims research only with
// previews and never claims verification, and the title is the device name's.
bool aiGuideLabelsHold(const GuideDraft& content, std::string_view storedTitle,
                       std::string_view deviceName);

} // namespace torv::backend
