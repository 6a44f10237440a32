#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

struct GuideStepDraft {
    std::string text;
    std::vector<std::string> tools;
    std::string area; // empty: inferred from the text
};

// A published guide an AI guide was written from, as the app lists it (only with a link and an
// image).
struct SourcePreview {
    std::string url;
    std::string title;
    std::string image;
    std::string site;
};

// A guide as its writer produced it, before it is stored in the content format of the guide tables.
// For AI guides the server, never the writer, sets the title, tier, outline and previews.
struct GuideDraft {
    std::string title;
    std::string difficulty;
    std::string deviceKind;
    std::string goal;
    std::vector<GuideStepDraft> steps;
    std::vector<std::string> warnings;
    std::string checkpoint;
    std::vector<std::string> nextSteps;
    std::vector<std::string> toolsNeeded;
    std::string confidenceTier;
    std::vector<SourcePreview> researchPreviews;
    // Ids of the research sources the writer was given and wrote from (not stored).
    std::vector<std::int64_t> sourcesUsed;
};

constexpr size_t kMinGuideSteps = 5;
constexpr size_t kMaxGuideSteps = 12;

// Placeholder for the server's public media address, replaced when content is served, so stored
// guides survive a change of host or port.
inline constexpr std::string_view kMediaPlaceholder = "{{TORV_MEDIA}}";

// Empty when the draft is complete (goal, 5-12 steps with text, tools, warnings, checkpoint, next
// steps).
std::optional<std::string> guideDraftProblem(const GuideDraft& draft);

// The stored content JSON; every step gets one generated illustration. "research_previews" is
// written only when there are any.
nlohmann::json guideContentJson(const GuideDraft& draft);

// Reads stored content back (steps from "text_clean" and "tools_used"; title, difficulty and
// outline are not in it). Throws std::invalid_argument on a wrong shape.
GuideDraft guideDraftFromContent(const nlohmann::json& content);

// Reads the writer's JSON form (the content keys plus "title", "difficulty", "device_kind";
// steps as {"text", "tools", "area"}). Throws std::invalid_argument on a wrong shape.
GuideDraft guideDraftFromJson(const nlohmann::json& json);

std::string mediaPathFor(std::string_view kind, std::string_view area, int stepNumber);

} // namespace torv::backend
