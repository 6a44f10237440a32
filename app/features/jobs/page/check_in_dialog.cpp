/*
 * Builds the check-in form around a JobFields and hands what was typed to JobsController::checkIn.
 * A refusal comes back as text for the error label and leaves the dialog open; on success the
 * stored job is kept for checkedIn() and the dialog closes as accepted.
 */
#include "features/jobs/page/check_in_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/jobs/jobs_controller.h"
#include "features/jobs/page/job_fields.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

CheckInDialog::CheckInDialog(JobsController& jobs, QWidget* parent)
    : QDialog(parent)
    , m_jobs(jobs)
    , m_fields(new JobFields)
    , m_error(new ThemedLabel(QString(), TextStyle::BodySmall))
{
    setObjectName(QStringLiteral("checkInDialog"));
    setWindowTitle(QStringLiteral("Check a device in"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(10);
    outer->addWidget(
        makeDialogTitleRow(QStringLiteral("build"), QStringLiteral("Check a device in"), this));
    m_fields->startNew();
    outer->addWidget(m_fields);
    m_error->setObjectName(QStringLiteral("checkInError"));
    m_error->setColorRole(ColorRole::ErrorInk);
    m_error->setWordWrap(true);
    m_error->hide();
    outer->addWidget(m_error);
    const DialogActions actions = makeDialogActions(QStringLiteral("Check in"), false, this);
    actions.save->setObjectName(QStringLiteral("checkIn"));
    outer->addLayout(actions.row);
    connect(actions.save, &QPushButton::clicked, this, &CheckInDialog::checkIn);
    // Measured last, once all rows are in and the error label is hidden: 560 wide and as high as
    // the content asks for, before fitOnScreen has its say.
    resize(fitOnScreen(parentWidget(), QSize(560, sizeHint().height())));
    m_fields->firstInput()->setFocus();
}

JobInput CheckInDialog::input() const { return m_fields->input(); }

void CheckInDialog::checkIn()
{
    const RecordsResult<RepairJob> job = m_jobs.checkIn(input());
    if (!job) {
        m_error->setPlainText(job.error);
        m_error->show();
        return;
    }
    // Kept before accept(), so that whoever reacts to the closing already finds the job in
    // checkedIn().
    m_checkedIn = job.value;
    accept();
}

} // namespace torv
