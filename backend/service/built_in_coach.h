#pragma once
#include "service/coach.h"

namespace torv::backend {

// Writes guides (local_guide_writer.h) and answers from built-in knowledge, with no network: the
// same question in the same context always gets the same answer.
//
// An answer holds only what it has — the step on screen, the guide's tools and warnings and its
// own short repair advice — framed in the question's language. A follow-up keeps the subject of
// the turn before; a question it has nothing for is told so and pointed to the step's own text.
// Heat advice never goes near a battery.
class BuiltInCoach : public Coach {
public:
    GuideDraft writeGuide(const GuideRequest& request) override;
    std::string answer(const AskRequest& request) override;
    CoachAbout about() const override { return {"built_in", {}, {}}; }
};

} // namespace torv::backend
