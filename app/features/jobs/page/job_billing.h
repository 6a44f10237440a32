#pragma once

#include "core/app_export.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace torv {

class JobsController;

// "Bill this repair", wherever it is pressed (the jobs page, a job's details, the finish view
// of its guide): asks before an invoice never issued is lost, fills the studio's draft with
// the job and the services matching the repair (`texts`: what else names it, such as the
// guide's title), then `openStudio`. A refusal is shown on `page`. Returns whether the draft
// was filled.
TORV_APP_EXPORT bool billRepair(QWidget* page, JobsController& jobs, qint64 jobId,
                                const QStringList& texts, const std::function<void()>& openStudio);

} // namespace torv
