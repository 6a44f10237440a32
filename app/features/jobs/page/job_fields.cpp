/*
 * Holds the form shared by checking in and correcting a job, and turns it into a JobInput. One of
 * fill() and startNew() sets the fields up; input() then reads them as typed, without checking or
 * trimming. The promised day is a tick box and a date together: the date counts only while the box
 * is ticked.
 */
#include "features/jobs/page/job_fields.h"

#include "core/theme/text_styles.h"
#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/panels/invoice_field_kit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>

namespace torv {
namespace {

// The height of the studio's form fields' boxes (text and its margins).
constexpr int kFieldBoxHeight = 36;

} // namespace

JobFields::JobFields(QWidget* parent)
    : QWidget(parent)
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
    , m_promised(new QDateEdit)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Each pair shares a row, left then right. The four pairs take rows 0 to 3; the condition, the
    // problem and the promise follow on rows 4, 5 and 6 across both columns.
    const QList<std::pair<InvoiceTextField*, InvoiceTextField*>> pairs{
        {m_name, m_phone}, {m_email, m_technician}, {m_brand, m_model}, {m_serial, m_accessories}};
    int r = 0;
    for (const auto& [left, right] : pairs) {
        grid->addWidget(left, r, 0);
        grid->addWidget(right, r, 1);
        ++r;
    }
    grid->addWidget(m_condition, r++, 0, 1, 2);
    grid->addWidget(m_problem, r++, 0, 1, 2);
    m_promise->setObjectName(QStringLiteral("promise"));
    m_promised->setObjectName(QStringLiteral("promisedOn"));
    m_promised->setAccessibleName(QStringLiteral("Promised date"));
    m_promised->setCalendarPopup(true);
    m_promised->setMinimumWidth(150); // the whole date, in any locale's short form
    // In the fields' own type and as tall as they are: the row reads as one form.
    m_promised->setFont(makeFont(FieldKitStyle{}.textSize, 400));
    m_promised->setFixedHeight(kFieldBoxHeight);
    auto* promiseRow = new QHBoxLayout;
    promiseRow->addWidget(m_promise);
    promiseRow->addWidget(m_promised);
    promiseRow->addStretch(1);
    grid->addLayout(promiseRow, r++, 0, 1, 2);
    // The date can be edited only while a promise is ticked.
    connect(m_promise, &QCheckBox::toggled, m_promised, &QWidget::setEnabled);
}

JobInput JobFields::input() const
{
    JobInput input;
    input.customer.name = m_name->text();
    input.customer.phone = m_phone->text();
    input.customer.email = m_email->text();
    // Filled by position: brand, model, serial, condition, accessories. The order must match the
    // members of the device type, as swapped texts would still compile.
    input.device = {m_brand->text(), m_model->text(), m_serial->text(), m_condition->text(),
                    m_accessories->text()};
    input.problem = m_problem->text();
    input.technician = m_technician->text();
    // An unticked box leaves the day empty, although the greyed date field still holds one.
    if (m_promise->isChecked())
        input.promisedOn = m_promised->date();
    return input;
}

void JobFields::fill(const RepairJob& job)
{
    m_name->setText(job.customer.name);
    m_phone->setText(job.customer.phone);
    m_email->setText(job.customer.email);
    m_brand->setText(job.device.brand);
    m_model->setText(job.device.model);
    m_serial->setText(job.device.serial);
    m_condition->setText(job.device.condition);
    m_accessories->setText(job.device.accessories);
    m_problem->setText(job.problem);
    m_technician->setText(job.technician);
    // The minimum goes first because the date field keeps its value within its range. A job
    // checked in on 1 March and promised for 3 March still shows 3 March when opened on the 10th;
    // with today as the minimum it could not.
    m_promised->setMinimumDate(job.checkedInAt.date());
    m_promise->setChecked(job.promisedOn.has_value());
    // Without a promise the field is prepared with the day after tomorrow, 12 June on 10 June,
    // ready for when the box is ticked.
    m_promised->setDate(job.promisedOn.value_or(QDate::currentDate().addDays(2)));
    // Set directly as well, since toggled is not sent when the box already had the wanted state,
    // as with a new form and a job without a promise.
    m_promised->setEnabled(job.promisedOn.has_value());
}

// Sets only the promise and leaves the text fields as they are, so it is meant for a form just
// made.
void JobFields::startNew()
{
    m_promised->setMinimumDate(QDate::currentDate());
    m_promised->setDate(QDate::currentDate().addDays(2));
    m_promise->setChecked(true);
}

QWidget* JobFields::firstInput() const { return m_name->input(); }

} // namespace torv
