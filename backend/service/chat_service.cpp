#include "service/chat_service.h"

#include "domain/domain_error.h"
#include "domain/vague_model.h"
#include "service/answer_bound.h"
#include "service/safety_gate.h"

namespace torv::backend {

std::int64_t ChatService::generateGuide(const std::string& deviceName, const Caller& caller)
{
    if (isVagueDeviceName(deviceName)) {
        throw DomainError(DomainError::Kind::NeedsModel,
                          "Add the exact model, for example \"" + deviceName + " 15 Pro\".");
    }
    return generator_.generate(deviceName, caller);
}

std::string ChatService::ask(AskRequest request)
{
    // The history is the app's copy of this chat, answers included: a long entry (an answer
    // stored before answers were bounded, a question the server refused) is shortened, never
    // refused, so it cannot break the chat for the next questions.
    for (auto& turn : request.history) {
        turn.content = boundAnswer(turn.content, turn.role == "assistant" ? kMaxAnswerLength
                                                                          : kMaxQuestionLength);
    }
    // Hazards get the reviewed answer before the coach sees the question.
    if (const auto decision = checkSafety(request))
        return safetyAnswer(decision->hazard, decision->language);
    request.related = generator_.research().closestTo(request.guide.title, kMaxRelatedGuides);
    return boundAnswer(coach_.answer(request), kMaxAnswerLength);
}

} // namespace torv::backend
