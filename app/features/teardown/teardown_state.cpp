/*
 * Turns a stored session into a starting state, and a state into the numbers the page shows, with
 * pure functions that share no data.
 */
#include "features/teardown/teardown_state.h"

namespace torv {

TeardownState resumeState(const ChatSessionModel& session, int totalSteps)
{
    const bool unfinished = session.status != QLatin1String("completed");
    // currentStep counts from 1: at step 3 of 8 it gives stepIndex 2 with 2 steps done. Values
    // outside 1 to totalSteps fall through.
    if (unfinished && session.currentStep >= 1 && session.currentStep <= totalSteps)
        return {.stage = TeardownStage::Steps,
                .stepIndex = int(session.currentStep - 1),
                .safetyConfirmed = true,
                .stepsDone = int(session.currentStep - 1)};
    // A finished session starts again from the introduction; its steps were all done.
    if (!unfinished && session.currentStep >= totalSteps)
        return {.stepsDone = totalSteps};
    return {};
}

double progressOf(const TeardownState& state, int totalSteps)
{
    switch (state.stage) {
    case TeardownStage::Intro: return 0;
    // A guide without steps would otherwise divide by zero.
    case TeardownStage::Steps: return totalSteps > 0 ? double(state.stepIndex + 1) / totalSteps : 0;
    case TeardownStage::Done: return 1;
    }
    return 0;
}

int stepCounterValue(const TeardownState& state, int totalSteps)
{
    switch (state.stage) {
    case TeardownStage::Intro: return 0;
    case TeardownStage::Steps: return state.stepIndex + 1;
    case TeardownStage::Done: return totalSteps;
    }
    return 0;
}

} // namespace torv
