#include "service/local_guide_writer.h"

#include "domain/guide_check.h"
#include "util/text.h"

#include <algorithm>

namespace torv::backend {

namespace {

std::string fill(const std::string& text, const std::string& model)
{
    std::string out = text;
    replaceAll(out, "{model}", model);
    return out;
}

void addMissing(std::vector<std::string>& into, const std::vector<std::string>& from, size_t max)
{
    for (const auto& item : from) {
        if (into.size() >= max)
            return;
        if (std::find(into.begin(), into.end(), item) == into.end())
            into.push_back(item);
    }
}

// The source to work from: one of the same model first, else the first of the family; only a
// guide that still fits the step bounds once the template's capacitor check is added.
const ResearchSource* usableSource(const std::vector<ResearchSource>& sources, bool needsMeterStep)
{
    const ResearchSource* best = nullptr;
    for (const auto& source : sources) {
        const auto& steps = source.guide.steps;
        const bool hasMeterStep = std::any_of(steps.begin(), steps.end(), [](const auto& s) {
            return checksCapacitorWithMeter(s.text);
        });
        const size_t count = steps.size() + (needsMeterStep && !hasMeterStep ? 1 : 0);
        if (count < kMinGuideSteps || count > kMaxGuideSteps)
            continue;
        if (best == nullptr || (source.sameModel && !best->sameModel))
            best = &source;
    }
    return best;
}

// The source's procedure under the template's safety: its steps, the template's warnings first,
// the template's capacitor check where the source has none, and the harder of the two ratings.
void writeFromSource(GuideDraft& draft, const ResearchSource& source, const DeviceHazards& hazards,
                     const std::string& deviceName)
{
    const GuideDraft templated = draft;
    draft.goal = "Open the " + deviceName + " the way the published " + source.title +
                 " guide opens a device of the same family.";
    draft.steps = source.guide.steps;
    const bool hasMeterStep =
        std::any_of(draft.steps.begin(), draft.steps.end(),
                    [](const auto& s) { return checksCapacitorWithMeter(s.text); });
    if (hazards.mains && !hasMeterStep) {
        const auto meter =
            std::find_if(templated.steps.begin(), templated.steps.end(),
                         [](const auto& s) { return checksCapacitorWithMeter(s.text); });
        if (meter != templated.steps.end())
            draft.steps.insert(draft.steps.begin() +
                                   std::min<long>(2, static_cast<long>(draft.steps.size())),
                               *meter);
    }
    draft.warnings = templated.warnings;
    addMissing(draft.warnings, source.guide.warnings, GuideBounds::kMaxWarnings);
    draft.toolsNeeded.clear();
    for (const auto& step : draft.steps)
        addMissing(draft.toolsNeeded, step.tools, GuideBounds::kMaxTools);
    addMissing(draft.toolsNeeded, source.guide.toolsNeeded, GuideBounds::kMaxTools);
    if (draft.toolsNeeded.empty())
        draft.toolsNeeded = templated.toolsNeeded;
    if (!source.guide.checkpoint.empty())
        draft.checkpoint = source.guide.checkpoint;
    if (!source.guide.nextSteps.empty())
        draft.nextSteps = source.guide.nextSteps;
    const int rank =
        std::max(difficultyRank(templated.difficulty), difficultyRank(source.guide.difficulty));
    draft.difficulty = difficultyLabel(rank);
    draft.sourcesUsed = {source.id};
}

} // namespace

GuideDraft guideFromTemplate(const CategoryKnowledge& k, const std::string& deviceName)
{
    GuideDraft d;
    d.title = deviceName + " Teardown";
    d.difficulty = k.difficulty;
    d.deviceKind = k.deviceKind;
    d.goal = fill(k.goal, deviceName);
    for (const auto& s : k.steps)
        d.steps.push_back({fill(s.text, deviceName), s.tools, s.area});
    d.warnings = k.warnings;
    d.checkpoint = k.checkpoint;
    d.nextSteps = k.nextSteps;
    d.toolsNeeded = k.toolsNeeded;
    return d;
}

GuideDraft writeLocalGuide(const GuideRequest& request)
{
    const auto& kind = *request.kind;
    GuideDraft draft = guideFromTemplate(categoryById(kind.templateId), request.deviceName);
    const auto* source = usableSource(request.sources, kind.hazards.mains);
    if (source == nullptr)
        return draft;
    GuideDraft sourced = draft;
    writeFromSource(sourced, *source, kind.hazards, request.deviceName);
    // A published guide the checks would refuse (a step too long, say) is not worth a refusal:
    // the template, which always passes, is written instead.
    if (guideRejection(sourced, kind.hazards, guideContentJson(sourced).dump().size()))
        return draft;
    return sourced;
}

} // namespace torv::backend
