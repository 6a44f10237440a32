#pragma once

#include "core/app_export.h"
#include "features/home/guide_opener.h"
#include "features/teardown/done_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>

namespace torv {

class JobsController;
class Navigator;

// "Open guide" on a repair job. A job opened with a guide before goes back to that session,
// where it left off. Otherwise the library is searched for the device and the repair
// ("Google Pixel 8 battery", then the device alone) and the best hit opens through the guide
// opener, with its loader and its failure notices; with no hit, the opener's dialog offers to
// write a guide for the device. The session the guide opens with is kept on the job.
// Finishes when the whole flow has ended; a flow whose page has gone stops without a word.
TORV_APP_EXPORT QCoro::Task<void> openJobGuide(GuideOpenerContext context,
                                               QPointer<JobsController> jobs, qint64 jobId);

// Offers "Bill this repair" on the finish view of every teardown page pushed on `navigator`
// whose session belongs to a repair job not billed yet. `jobs` is asked only when a finish
// view shows (the records file is not opened for a guide read without a job).
TORV_APP_EXPORT void offerBillingOnFinish(Navigator& navigator,
                                          std::function<JobsController&()> jobs,
                                          std::function<void()> openStudio);

// The finish view's "Bill this repair", running `run`.
TORV_APP_EXPORT TeardownFinishAction billRepairFinishAction(std::function<void()> run);

inline const QString kJobGuideSearchFailed =
    QStringLiteral("Couldn't search the library. Check your connection and try again.");

} // namespace torv
