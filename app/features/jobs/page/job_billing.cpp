/*
 * Takes one press of the bill button from the job to a filled draft: look the job up, ask if a
 * draft would be lost, propose the services, fill the draft, open the studio. A step that fails or
 * is declined ends it with false, so the studio opens only on a filled draft.
 */
#include "features/jobs/page/job_billing.h"

#include "features/jobs/jobs_controller.h"
#include "ui/common/confirm_dialog.h"
#include "ui/common/floating_notice.h"

namespace torv {

bool billRepair(QWidget* page, JobsController& jobs, qint64 jobId, const QStringList& texts,
                const std::function<void()>& openStudio)
{
    const std::optional<RepairJob> job = jobs.job(jobId);
    if (!job) {
        FloatingNotice::show(page, QStringLiteral("That job is not in the records."),
                             FloatingNotice::Kind::Error);
        return false;
    }
    // Stays false unless the user agreed to lose the draft; billIntoDraft is told of that consent
    // through this flag.
    bool discard = false;
    if (jobs.billingLosesDraft()) {
        discard = confirmChoice(
            page, {.objectName = QStringLiteral("confirmBillOverDraft"),
                   .title = QStringLiteral("Bill this repair"),
                   .text = QStringLiteral("Invoice Studio holds an invoice that was never issued. "
                                          "Start the bill for %1 and lose that invoice?")
                               .arg(job->number),
                   .confirm = QStringLiteral("Start the bill"),
                   .confirmObjectName = QStringLiteral("startBill")});
        if (!discard)
            return false;
    }
    const QList<FavoriteService> services = jobs.proposedServices(jobId, texts);
    const RecordsResult<RepairJob> billed = jobs.billIntoDraft(jobId, services, discard);
    if (!billed) {
        FloatingNotice::show(page, billed.error, FloatingNotice::Kind::Error);
        return false;
    }
    // An empty function is allowed: the draft is filled and true returned without opening
    // anything.
    if (openStudio)
        openStudio();
    return true;
}

} // namespace torv
