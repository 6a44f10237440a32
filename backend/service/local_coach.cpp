#include "service/local_coach.h"

#include "service/local_answer.h"
#include "service/local_guide_writer.h"

namespace torv::backend {

GuideDraft LocalCoach::writeGuide(const GuideRequest& request) { return writeLocalGuide(request); }

std::string LocalCoach::answer(const AskRequest& request) { return writeLocalAnswer(request); }

} // namespace torv::backend
