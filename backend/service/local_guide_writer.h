#pragma once
#include "service/coach.h"
#include "service/coach_knowledge.h"

namespace torv::backend {

// The local coach's guide for a device: its kind's template, or, when the server found a
// published guide of the device's family, that guide's steps with the kind's safety content.
GuideDraft writeLocalGuide(const GuideRequest& request);

// One template filled in for a device name.
GuideDraft guideFromTemplate(const CategoryKnowledge& category, const std::string& deviceName);

} // namespace torv::backend
