#include "service/guide_generator.h"

#include "domain/ai_guide_labels.h"
#include "domain/device_classifier.h"
#include "domain/domain_error.h"
#include "domain/guide_check.h"
#include "domain/vague_model.h"
#include "service/guide_safety_content.h"

#include <algorithm>
#include <stdexcept>

namespace torv::backend {

namespace {

// Whether a guide kept before still holds: labelled as the server labels, and passing today's
// checks for its kind. One that does not is written again in its place.
bool storedGuideHolds(const StoredAiGuide& stored, const DeviceKind& kind)
{
    const auto content = nlohmann::json::parse(stored.contentJson, nullptr, false);
    GuideDraft draft;
    try {
        draft = guideDraftFromContent(content);
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (!aiGuideLabelsHold(draft, stored.title, stored.deviceName))
        return false;
    // The content does not hold the outline; its steps' illustrations were drawn with one.
    draft.title = stored.title;
    draft.difficulty = stored.difficulty;
    draft.deviceKind = kind.outline;
    return !guideRejection(draft, kind.hazards, stored.contentJson.size()).has_value();
}

// The server's own labels, from what was done: the sources the writer says it used count only if
// the server found them, and only with a link and an image, as the app lists them.
void labelGuide(GuideDraft& draft, const std::string& deviceName, const DeviceKind& kind,
                const std::vector<ResearchSource>& sources)
{
    draft.title = aiGuideTitle(deviceName);
    draft.deviceKind = kind.outline;
    draft.researchPreviews.clear();
    for (const auto& source : sources) {
        const bool used = std::find(draft.sourcesUsed.begin(), draft.sourcesUsed.end(),
                                    source.id) != draft.sourcesUsed.end();
        if (used && !source.url.empty() && !source.image.empty())
            draft.researchPreviews.push_back({source.url, source.title, source.image, source.site});
    }
    draft.confidenceTier = aiGuideTier(draft.researchPreviews);
}

} // namespace

std::int64_t GuideGenerator::generate(const std::string& deviceName, const Caller& caller)
{
    const auto device = classifyDevice(deviceName);
    if (!device.placed()) {
        throw DomainError(DomainError::Kind::NeedsModel, needsModelMessage(device, deviceName));
    }
    const std::string key = deviceModelKey(deviceName);
    const auto existing = guides_.findAiGuide(key);
    if (existing && storedGuideHolds(*existing, *device.kind))
        return existing->id;

    quota_.take(caller.userId);
    GuideRequest request{deviceName, device.kind, research_.sourcesFor(device)};
    GuideDraft draft = writer_.writeGuide(request);
    addKindSafety(draft, *device.kind, deviceName);
    labelGuide(draft, deviceName, *device.kind, request.sources);
    const std::string content = guideContentJson(draft).dump();
    if (const auto problem = guideRejection(draft, device.kind->hazards, content.size())) {
        throw DomainError(DomainError::Kind::GuideRejected,
                          "The guide for the " + deviceName + " was not kept: " + *problem + ".");
    }

    AiGuideRecord record;
    record.modelKey = key;
    record.deviceName = deviceName;
    record.title = draft.title;
    record.difficulty = draft.difficulty;
    record.contentJson = content;
    record.createdBy = caller.userId;
    if (existing) {
        guides_.replaceAiGuide(existing->id, record);
        return existing->id;
    }
    return guides_.insertAiGuide(record);
}

} // namespace torv::backend
