#pragma once
#include "service/caller.h"
#include "service/coach_writer.h"
#include "service/guide_generator.h"

#include <nlohmann/json.hpp>

namespace torv::backend {

// The edge function "chat": "generate_guide" writes (or finds) an AI guide, "ask" answers a
// question, "coach_info" says what the coach runs on (for the app's About card).
class ChatService {
public:
    ChatService(GuideGenerator& generator, CoachWriter& writer)
        : generator_(generator)
        , writer_(writer)
    {
    }

    // Returns the JSON reply; refusals throw ApiError of the function family.
    nlohmann::json handle(const nlohmann::json& body, const Caller& caller);

    static constexpr size_t kMaxDeviceNameLength = 120;
    static constexpr size_t kMaxQuestionLength = 4000;
    static constexpr size_t kMaxHistory = 7;
    // Verified guides of the device's family handed to the writer with a question: one keeps the
    // prompt short enough for a small model on a desktop to read in a second or two.
    static constexpr size_t kMaxRelatedGuides = 1;
    // Answers are cut to this many characters at a sentence end, whoever wrote them, so that
    // seven stored messages always fit in the next question's history.
    static constexpr size_t kMaxAnswerLength = 2000;

private:
    nlohmann::json generateGuide(const nlohmann::json& body, const Caller& caller);
    nlohmann::json ask(const nlohmann::json& body);

    GuideGenerator& generator_;
    CoachWriter& writer_;
};

} // namespace torv::backend
