#include "features/jobs/page/check_in_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/jobs/jobs_controller.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

CheckInDialog::CheckInDialog(JobsController& jobs, QWidget* parent)
    : QDialog(parent)
    , m_jobs(jobs)
    , m_name(makeDialogField(QStringLiteral("Customer name"), QStringLiteral("customerName")))
    , m_phone(makeDialogField(QStringLiteral("Phone"), QStringLiteral("customerPhone")))
    , m_email(makeDialogField(QStringLiteral("Email"), QStringLiteral("customerEmail")))
    , m_brand(makeDialogField(QStringLiteral("Brand"), QStringLiteral("deviceBrand")))
    , m_model(makeDialogField(QStringLiteral("Model"), QStringLiteral("deviceModel")))
    , m_serial(makeDialogField(QStringLiteral("IMEI / serial"), QStringLiteral("deviceSerial")))
    , m_condition(makeDialogField(QStringLiteral("Condition on arrival"),
                                  QStringLiteral("deviceCondition")))
    , m_accessories(makeDialogField(QStringLiteral("Accessories left with it"),
                                    QStringLiteral("deviceAccessories")))
    , m_problem(makeDialogField(QStringLiteral("Problem, as the customer describes it"),
                                QStringLiteral("problem"), {}, 2))
    , m_technician(makeDialogField(QStringLiteral("Technician"), QStringLiteral("technician")))
    , m_promise(new QCheckBox(QStringLiteral("Promised for")))
    , m_promised(new QDateEdit(QDate::currentDate().addDays(2)))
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
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QList<std::pair<InvoiceTextField*, InvoiceTextField*>> pairs{{m_name, m_phone},
                                                                       {m_email, m_technician},
                                                                       {m_brand, m_model},
                                                                       {m_serial, m_accessories},
                                                                       {m_condition, nullptr}};
    int r = 0;
    for (const auto& [left, right] : pairs) {
        if (right) {
            grid->addWidget(left, r, 0);
            grid->addWidget(right, r, 1);
        } else {
            grid->addWidget(left, r, 0, 1, 2);
        }
        ++r;
    }
    grid->addWidget(m_problem, r++, 0, 1, 2);
    outer->addLayout(grid);
    m_promise->setObjectName(QStringLiteral("promise"));
    m_promise->setChecked(true);
    m_promised->setObjectName(QStringLiteral("promisedOn"));
    m_promised->setAccessibleName(QStringLiteral("Promised date"));
    m_promised->setCalendarPopup(true);
    m_promised->setMinimumWidth(150); // the whole date, in any locale's short form
    m_promised->setMinimumDate(QDate::currentDate());
    auto* promiseRow = new QHBoxLayout;
    promiseRow->addWidget(m_promise);
    promiseRow->addWidget(m_promised);
    promiseRow->addStretch(1);
    outer->addLayout(promiseRow);
    m_error->setObjectName(QStringLiteral("checkInError"));
    m_error->setColorRole(ColorRole::ErrorInk);
    m_error->setWordWrap(true);
    m_error->hide();
    outer->addWidget(m_error);
    const DialogActions actions = makeDialogActions(QStringLiteral("Check in"), false, this);
    actions.save->setObjectName(QStringLiteral("checkIn"));
    outer->addLayout(actions.row);
    connect(m_promise, &QCheckBox::toggled, m_promised, &QWidget::setEnabled);
    connect(actions.save, &QPushButton::clicked, this, &CheckInDialog::checkIn);
    resize(fitOnScreen(parentWidget(), QSize(560, sizeHint().height())));
    m_name->input()->setFocus();
}

JobInput CheckInDialog::input() const
{
    JobInput input;
    input.customer.name = m_name->text();
    input.customer.phone = m_phone->text();
    input.customer.email = m_email->text();
    input.device = {m_brand->text(), m_model->text(), m_serial->text(), m_condition->text(),
                    m_accessories->text()};
    input.problem = m_problem->text();
    input.technician = m_technician->text();
    if (m_promise->isChecked())
        input.promisedOn = m_promised->date();
    return input;
}

void CheckInDialog::checkIn()
{
    const RecordsResult<RepairJob> job = m_jobs.checkIn(input());
    if (!job) {
        m_error->setPlainText(job.error);
        m_error->show();
        return;
    }
    m_checkedIn = job.value;
    accept();
}

} // namespace torv
