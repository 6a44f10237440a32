#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"

namespace torv {

enum class TeardownStage { Intro, Steps, Done };

// What the teardown page shows. Replaced whole on every change.
struct TeardownState {
    TeardownStage stage = TeardownStage::Intro;
    int stepIndex = 0;     // from 0; meaningful in Steps
    int selectedPhoto = 0; // of the current step, clamped where it is shown
    bool safetyConfirmed = false;
    // How many steps, from the first, the user has finished ("next" past them); going back
    // leaves them finished. The step list marks them done.
    int stepsDone = 0;

    friend bool operator==(const TeardownState&, const TeardownState&) = default;
};

// Where a stored session reopens: on its step while it is unfinished and the step exists
// (the safety box then counts as ticked), else on the introduction.
TORV_APP_EXPORT TeardownState resumeState(const ChatSessionModel& session, int totalSteps);
// 0 on the introduction, (index + 1) / total on a step, 1 when finished.
TORV_APP_EXPORT double progressOf(const TeardownState& state, int totalSteps);
// The step counter: 0 on the introduction, the step's number, the total when finished.
TORV_APP_EXPORT int stepCounterValue(const TeardownState& state, int totalSteps);

} // namespace torv
