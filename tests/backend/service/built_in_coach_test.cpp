// The local coach answers by the question's intent from the step it is asked on.
#include "service/built_in_coach.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

// Reuses one request and changes only the question, so a different answer can come only from the
// question's intent. The tool name and the battery warning must appear word for word as the guide
// gives them.
TEST(BuiltInCoach, AnswersByIntentFromTheStep)
{
    BuiltInCoach coach;
    AskRequest request;
    request.guide.title = "Nintendo Switch Teardown";
    request.guide.currentStep = 2;
    request.guide.totalSteps = 9;
    request.guide.stepText = "Remove the four tri-point screws from the back panel.";
    request.guide.stepTools = {"Tri-point Y00 screwdriver"};
    request.guide.warnings = {"Disconnect the battery before the other cables."};
    request.question = "Which tool do I need here?";
    EXPECT_NE(coach.answer(request).find("Tri-point Y00 screwdriver"), std::string::npos);
    request.question = "The screw is stuck and won't turn";
    EXPECT_NE(coach.answer(request).find("don't force"), std::string::npos);
    request.question = "Is the battery safe to touch?";
    EXPECT_NE(coach.answer(request).find("Disconnect the battery before the other cables."),
              std::string::npos);
    // Asking the same thing twice must give the same text: nothing random, and nothing remembered
    // from an earlier call.
    EXPECT_EQ(coach.answer(request), coach.answer(request));
}

} // namespace
} // namespace torv::backend
