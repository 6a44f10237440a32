#include "service/built_in_coach.h"

#include "service/local_answer.h"
#include "service/local_guide_writer.h"

namespace torv::backend {

GuideDraft BuiltInCoach::writeGuide(const GuideRequest& request)
{
    return writeLocalGuide(request);
}

std::string BuiltInCoach::answer(const AskRequest& request) { return writeLocalAnswer(request); }

} // namespace torv::backend
