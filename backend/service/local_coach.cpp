#include "service/local_coach.h"

#include "service/coach_knowledge.h"
#include "service/local_answer.h"
#include "util/text.h"

namespace torv::backend {

namespace {

std::string fill(const std::string& text, const std::string& model)
{
    std::string out = text;
    replaceAll(out, "{model}", model);
    return out;
}

} // namespace

GuideDraft LocalCoach::writeGuide(const std::string& deviceName)
{
    const auto& k = categoryForDevice(deviceName);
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
    d.confidenceTier = "AI RESEARCHED";
    return d;
}

std::string LocalCoach::answer(const AskRequest& request) { return writeLocalAnswer(request); }

} // namespace torv::backend
