/*
 * Adds the template's safety text to a draft for each hazard its device kind declares. The kind's
 * templateId selects the knowledge that supplies both warnings and steps, and the domain's text
 * tests decide what the draft already covers. Warnings go in through one shared position counter,
 * while the difficulty rating is only ever raised. The draft is changed in place, and text the
 * writer put there is kept.
 */
#include "service/guide_safety_content.h"

#include "domain/guide_check.h"
#include "service/coach_knowledge.h"

#include <algorithm>

namespace torv::backend {

namespace {

using TextTest = bool (*)(std::string_view);

bool anyWarning(const GuideDraft& draft, TextTest test)
{
    return std::any_of(draft.warnings.begin(), draft.warnings.end(),
                       [&](const std::string& w) { return test(w); });
}

// The template's own warning that passes the test goes in front of the writer's.
void addWarning(GuideDraft& draft, const CategoryKnowledge& knowledge, TextTest test,
                size_t& inFront)
{
    // The writer's own wording counts as long as it passes the test, so no second warning on the
    // same hazard is added.
    if (anyWarning(draft, test))
        return;
    const auto found = std::find_if(knowledge.warnings.begin(), knowledge.warnings.end(),
                                    [&](const std::string& w) { return test(w); });
    if (found == knowledge.warnings.end())
        return;
    // The counter advances with each insertion, so added warnings keep their call order: with
    // lithium and mains both missing, battery lands at 0, capacitor at 1, high voltage at 2, then
    // the writer's.
    draft.warnings.insert(draft.warnings.begin() + static_cast<long>(inFront++), *found);
}

void atLeast(GuideDraft& draft, const char* difficulty)
{
    const int floor = difficultyRank(difficulty);
    if (difficultyRank(draft.difficulty) < floor)
        draft.difficulty = difficultyLabel(floor);
}

// A template's "{model}" is the device's name.
std::string named(std::string text, const std::string& deviceName)
{
    for (size_t at; (at = text.find("{model}")) != std::string::npos;)
        text.replace(at, 7, deviceName);
    return text;
}

} // namespace

void addKindSafety(GuideDraft& draft, const DeviceKind& kind, const std::string& deviceName)
{
    const auto& knowledge = categoryById(kind.templateId);
    const auto& hazards = kind.hazards;
    size_t inFront = 0;
    if (hazards.lithiumPack) {
        addWarning(draft, knowledge, warnsOfLithiumBattery, inFront);
        atLeast(draft, "Moderate");
    }
    if (hazards.mains) {
        addWarning(draft, knowledge, warnsOfCapacitorCharge, inFront);
        addWarning(draft, knowledge, warnsOfHighVoltage, inFront);
        const bool hasMeterStep =
            std::any_of(draft.steps.begin(), draft.steps.end(),
                        [](const GuideStepDraft& s) { return checksCapacitorWithMeter(s.text); });
        const auto meter =
            std::find_if(knowledge.steps.begin(), knowledge.steps.end(),
                         [](const StepTemplate& s) { return checksCapacitorWithMeter(s.text); });
        if (!hasMeterStep && meter != knowledge.steps.end()) {
            // After the covers come off, before anything inside is touched.
            const auto at = std::min<size_t>(2, draft.steps.size());
            // With five steps the check becomes the third; with fewer than two it is appended,
            // since the position is clamped to the size.
            draft.steps.insert(
                draft.steps.begin() + static_cast<long>(at),
                GuideStepDraft{named(meter->text, deviceName), meter->tools, meter->area});
        }
    }
    if (hazards.highVoltage) {
        addWarning(draft, knowledge, refersToQualifiedTechnician, inFront);
        atLeast(draft, "Difficult");
    }
}

} // namespace torv::backend
