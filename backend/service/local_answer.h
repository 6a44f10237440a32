#pragma once
#include "service/coach.h"

#include <string>

namespace torv::backend {

// The local coach's answer: only what it has — the step on screen, the guide's tools and
// warnings and its own short repair advice — framed in the question's language. A follow-up
// keeps the subject of the turn before; a question it has nothing for is told so and pointed
// to the step's own text. Heat advice never goes near a battery.
std::string writeLocalAnswer(const AskRequest& request);

} // namespace torv::backend
