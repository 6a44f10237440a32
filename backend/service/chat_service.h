#pragma once
#include "service/caller.h"
#include "service/coach.h"
#include "service/guide_generator.h"

#include <cstdint>
#include <string>

namespace torv::backend {

// The edge function "chat": writes (or finds) an AI guide, answers a question, says what the
// coach runs on (for the app's About card). Requests arrive read and checked (http/chat_request.h);
// refusals throw DomainError.
class ChatService {
public:
    ChatService(GuideGenerator& generator, Coach& coach)
        : generator_(generator)
        , coach_(coach)
    {
    }

    // The id of the guide for the device (a non-empty name with its spaces collapsed).
    std::int64_t generateGuide(const std::string& deviceName, const Caller& caller);
    // The answer to the question, at most kMaxAnswerLength characters.
    std::string ask(AskRequest request);
    CoachAbout about() const { return coach_.about(); }

    static constexpr size_t kMaxDeviceNameLength = 120;
    static constexpr size_t kMaxQuestionLength = 4000;
    static constexpr size_t kMaxHistory = 7;
    // Verified guides of the device's family handed to the coach with a question: one keeps the
    // prompt short enough for a small model on a desktop to read in a second or two.
    static constexpr size_t kMaxRelatedGuides = 1;
    // Answers are cut to this many characters at a sentence end, whoever wrote them, so that
    // seven stored messages always fit in the next question's history.
    static constexpr size_t kMaxAnswerLength = 2000;

private:
    GuideGenerator& generator_;
    Coach& coach_;
};

} // namespace torv::backend
