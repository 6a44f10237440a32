/*
 * Answers repair questions from fixed phrases and from what the request itself holds. A question
 * is sorted into an intent, with the previous user turn standing in when a general question reads
 * as a follow-up; the intent then picks which phrases and guide fields go into a list of parts,
 * which are joined with spaces at the end. The phrases come from one table chosen by the language
 * of the question and its history, while steps, tools and warnings are inserted as the guide has
 * them. Guide writing is passed straight to the local guide writer.
 */
#include "service/built_in_coach.h"

#include "service/coach_intents.h"
#include "service/coach_knowledge.h"
#include "service/coach_phrases.h"
#include "service/local_guide_writer.h"
#include "service/question_language.h"
#include "service/safety_gate.h"
#include "util/text.h"

namespace torv::backend {

namespace {

// With "and" as lastJoin, three items give "a, b and c", two give "a and b", one stands alone and
// an empty list gives an empty string.
std::string joinList(const std::vector<std::string>& items, std::string_view lastJoin)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += i + 1 == items.size() ? " " + std::string(lastJoin) + " " : ", ";
        out += items[i];
    }
    return out;
}

// The user's turn before the question (the app sends the question as the last entry).
const ChatTurn* previousUserTurn(const AskRequest& request)
{
    bool questionSkipped = false;
    for (auto turn = request.history.rbegin(); turn != request.history.rend(); ++turn) {
        if (turn->role != "user")
            continue;
        // Only the newest matching entry is skipped, so a question asked twice still finds its
        // earlier copy as the turn before. The entry is trimmed and request.question is not, so
        // the question has to arrive trimmed to match.
        if (!questionSkipped && trim(turn->content) == request.question) {
            questionSkipped = true;
            continue;
        }
        // Points into request.history, so it must not outlive the request.
        return &*turn;
    }
    return nullptr;
}

std::string firstWarningAboutBattery(const std::vector<std::string>& warnings)
{
    for (const auto& w : warnings) {
        if (mentionsBattery(w))
            return w;
    }
    return {};
}

} // namespace

GuideDraft BuiltInCoach::writeGuide(const GuideRequest& request)
{
    return writeLocalGuide(request);
}

std::string BuiltInCoach::answer(const AskRequest& request)
{
    const auto& g = request.guide;
    const CoachPhrases& p = coachPhrases(coachLanguage(request.question, request.history));
    // Step 0 means the guide has not been started. A step without text counts as no step, so
    // nothing tries to quote it.
    const bool onStep = g.currentStep > 0 && !g.stepText.empty();
    const std::string where = onStep
                                  ? fillPhrase(p.onStep, {{"n", std::to_string(g.currentStep)},
                                                          {"total", std::to_string(g.totalSteps)}})
                                  : std::string(p.beforeStart);
    const ChatTurn* before = previousUserTurn(request);

    QuestionIntent intent = classifyQuestion(request.question);
    // Only a General result is replaced: a follow-up that names its own subject keeps it.
    if (intent == QuestionIntent::General && before != nullptr && isFollowUp(request.question))
        intent = classifyQuestion(before->content);
    // Heat and levering advice changes near a battery: the step, the question or the turn
    // before names one.
    const bool nearBattery = (onStep && mentionsBattery(g.stepText)) ||
                             mentionsBattery(request.question) ||
                             (before != nullptr && mentionsBattery(before->content));

    // Does not test onStep itself, so each call has to sit behind that test.
    const auto stepSays = [&] {
        return fillPhrase(p.stepSays, {{"where", where}, {"text", g.stepText}});
    };
    // The tools of the step on screen, for answers about handling the part in hand.
    const auto stepTools = [&]() -> std::string {
        if (!onStep || g.stepTools.empty())
            return {};
        return fillPhrase(p.stepTools,
                          {{"where", where}, {"tools", joinList(g.stepTools, p.listAnd)}});
    };
    std::vector<std::string> parts;
    switch (intent) {
    case QuestionIntent::Tool:
        if (onStep && !g.stepTools.empty()) {
            parts.push_back(fillPhrase(
                p.stepTools, {{"where", where}, {"tools", joinList(g.stepTools, p.listAnd)}}));
        } else {
            // Leads into the guide's whole tool list, so it is left out when that list is empty
            // too.
            if (onStep && !g.toolsNeeded.empty())
                parts.emplace_back(p.noStepTools);
            parts.push_back(
                g.toolsNeeded.empty()
                    ? std::string(p.noTools)
                    : fillPhrase(p.guideTools, {{"tools", joinList(g.toolsNeeded, p.listAnd)}}));
        }
        parts.emplace_back(p.bitTip);
        break;
    case QuestionIntent::Stuck:
        parts.emplace_back(p.stuck);
        parts.emplace_back(nearBattery ? p.stuckNearBattery : p.stuckGlue);
        parts.emplace_back(p.strippedScrew);
        if (onStep)
            parts.push_back(stepSays());
        // May add an empty string, which the joining loop at the end drops.
        parts.push_back(stepTools());
        break;
    case QuestionIntent::HeatAdhesive:
        parts.emplace_back(nearBattery ? p.heatNearBattery : p.heat);
        if (onStep)
            parts.push_back(stepSays());
        break;
    case QuestionIntent::Battery: {
        parts.emplace_back(p.battery);
        const auto warning = firstWarningAboutBattery(g.warnings);
        if (!warning.empty())
            parts.push_back(fillPhrase(p.guideWarns, {{"warning", warning}}));
        parts.push_back(stepTools());
        break;
    }
    case QuestionIntent::Screws:
        parts.emplace_back(p.screws);
        if (onStep && !g.stepTools.empty()) {
            parts.push_back(fillPhrase(
                p.stepTools, {{"where", where}, {"tools", joinList(g.stepTools, p.listAnd)}}));
        }
        break;
    case QuestionIntent::Connector:
        parts.emplace_back(p.connector);
        if (onStep)
            parts.push_back(stepSays());
        parts.push_back(stepTools());
        break;
    case QuestionIntent::Reassembly: parts.emplace_back(p.reassembly); break;
    case QuestionIntent::General:
        // Nothing here answers it: say so, and point to what the guide itself says.
        parts.emplace_back(p.noAnswer);
        if (onStep) {
            parts.push_back(stepSays());
            if (!g.stepTools.empty()) {
                parts.push_back(fillPhrase(
                    p.stepTools, {{"where", where}, {"tools", joinList(g.stepTools, p.listAnd)}}));
            }
        } else if (!g.goal.empty()) {
            parts.push_back(fillPhrase(p.goal, {{"goal", g.goal}}));
        } else {
            // With neither a step nor a goal to quote, the guide's title picks a device category
            // and its tip is used.
            parts.push_back(categoryForDevice(g.title).openingTip);
        }
        parts.emplace_back(p.askDetail);
        break;
    }
    // Battery answers are excepted because they already quote the guide's battery warning where it
    // has one.
    if (g.currentStep == 0 && !g.warnings.empty() && intent != QuestionIntent::Battery)
        parts.push_back(fillPhrase(p.readWarning, {{"warning", g.warnings.front()}}));

    std::string out;
    for (const auto& part : parts) {
        if (part.empty())
            continue;
        out += (out.empty() ? "" : " ") + part;
    }
    return out;
}

} // namespace torv::backend
