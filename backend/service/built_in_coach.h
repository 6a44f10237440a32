#pragma once
#include "service/coach.h"

namespace torv::backend {

// Writes guides and answers from built-in knowledge, with no network: the same question in the
// same context always gets the same answer (see local_answer.h).
class BuiltInCoach : public Coach {
public:
    GuideDraft writeGuide(const GuideRequest& request) override;
    std::string answer(const AskRequest& request) override;
    CoachAbout about() const override { return {"built_in", {}, {}}; }
};

} // namespace torv::backend
