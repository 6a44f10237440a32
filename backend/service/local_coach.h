#pragma once
#include "service/coach_writer.h"

namespace torv::backend {

// Writes guides and answers from built-in knowledge, with no network: the same question in the
// same context always gets the same answer.
class LocalCoach : public CoachWriter {
public:
    GuideDraft writeGuide(const GuideRequest& request) override;
    std::string answer(const AskRequest& request) override;
};

// The kind of help a question asks for.
enum class QuestionIntent {
    Tool,
    Stuck,
    HeatAdhesive,
    BatterySafety,
    Screws,
    Connector,
    Reassembly,
    General
};
QuestionIntent classifyQuestion(std::string_view question);

} // namespace torv::backend
