#pragma once

#include "checks.h"
#include "eval_set.h"

#include "data/models/guide.h"

#include <optional>

namespace torv::coacheval {

// What came back for one device name.
struct GuideOutcome {
    std::optional<Guide> guide; // the written guide as the app loads it
    QString kind;               // the device kind the guide was written (and illustrated) for
    bool refusedNeedsModel = false;
    QString error; // any other failure
};

// Every property of the device case that applies. A guide that was not written fails every
// property of its content.
QList<Check> scoreGuide(const DeviceCase& device, const GuideOutcome& outcome);

} // namespace torv::coacheval
