/*
 * Builds the repair jobs controller on the same records, draft and settings that the invoice
 * accessors return.
 */
#include "state/app_state.h"

#include "features/jobs/jobs_controller.h"

namespace torv {

JobsController& AppState::repairJobs()
{
    return lazy(m_repairJobs, [this] {
        return std::make_shared<JobsController>(invoiceRecords(), invoiceDraft(),
                                                invoiceSettings());
    });
}

} // namespace torv
