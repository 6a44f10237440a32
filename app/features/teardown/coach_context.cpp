/*
 * Gathers what goes out with a question, namely the guide, the user's place in it and the recent
 * messages, and also words the welcome. The functions keep no state and build a new value from
 * their arguments at each call.
 */
#include "features/teardown/coach_context.h"

#include "core/theme/torv_colors.h"
#include "features/teardown/coach_texts.h"

namespace torv {

CoachGuideContext coachContext(const Guide& guide, const TeardownState& state)
{
    const GuideContent& content = guide.content;
    // currentStep counts from 1, and 0 stands for any stage other than Steps: stepIndex 2 gives 3.
    CoachGuideContext context{
        .title = guide.title,
        .difficulty = TorvColors::difficultyLabel(guide.difficulty),
        .confidenceTier = content.confidenceTier,
        .goal = content.goal,
        .currentStep = state.stage == TeardownStage::Steps ? state.stepIndex + 1 : 0,
        .totalSteps = content.steps.size(),
        .stepText = std::nullopt,
        .stepTools = std::nullopt,
        .toolsNeeded = content.toolsNeeded,
        .warnings = content.warnings,
    };
    // Outside the Steps stage, or with an index beyond the list, the step's text and tools stay
    // unset.
    if (state.stage == TeardownStage::Steps && state.stepIndex >= 0 &&
        state.stepIndex < content.steps.size()) {
        const GuideStep& step = content.steps.at(state.stepIndex);
        context.stepText = step.text;
        context.stepTools = step.tools;
    }
    return context;
}

QList<CoachHistoryEntry> coachHistory(const QList<ChatMessageModel>& messages)
{
    // With 10 messages this starts at index 3 and takes seven; with 4 the difference is -3, and
    // max raises it to 0.
    const qsizetype from = std::max<qsizetype>(0, messages.size() - kCoachHistoryLength);
    QList<CoachHistoryEntry> history;
    for (qsizetype i = from; i < messages.size(); ++i)
        history.append({messages.at(i).role, messages.at(i).content});
    return history;
}

QString coachWelcome(const QString& guideTitle)
{
    return QStringLiteral("I'm ") + coachtext::kCoachName +
           QStringLiteral(", your Torvane AI repair coach — right here through every step of "
                          "your ") +
           guideTitle +
           QStringLiteral(" teardown. Ask me anything: which tool to use, what to do if something "
                          "feels stuck, or whether it's safe to continue.");
}

} // namespace torv
