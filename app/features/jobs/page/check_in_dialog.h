#pragma once

#include "core/app_export.h"
#include "features/jobs/job_types.h"

#include <QDialog>

#include <optional>

namespace torv {

class JobFields;
class JobsController;
class ThemedLabel;

// Takes a device in: the customer, the device as handed over, the problem in the customer's
// words, the technician and the promised day. "Check in" asks the controller; a refusal is
// shown in the dialog and nothing typed is lost.
class TORV_APP_EXPORT CheckInDialog : public QDialog {
    Q_OBJECT
public:
    explicit CheckInDialog(JobsController& jobs, QWidget* parent = nullptr);

    // The job checked in, once "Check in" succeeded.
    const std::optional<RepairJob>& checkedIn() const { return m_checkedIn; }
    JobInput input() const;

private:
    void checkIn();

    JobsController& m_jobs;
    JobFields* m_fields;
    ThemedLabel* m_error;
    std::optional<RepairJob> m_checkedIn;
};

} // namespace torv
