// The editor's first blocks: header, customer and device.
#include "features/invoice/panels/editor_sections.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/models/currencies.h"
#include "features/invoice/models/enum_names.h"
#include "features/invoice/models/invoice.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/themed_label.h"
#include "ui/common/toggle_switch.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace torv {

namespace {
// Used between the rows of every section and again inside the device block, so nested rows are
// spaced like the outer ones.
constexpr int kRowGap = 10;
} // namespace

// Gives a control without a label of its own the look of the kit's fields, using the same default
// label gap and size. The box has no parent until the caller adds it to a layout; it then owns the
// label and the control.
QWidget* labelledControl(const QString& label, QWidget* control)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(FieldKitStyle{}.labelGap);
    auto* text = new ThemedLabel(label, makeFont(FieldKitStyle{}.labelSize, 500), ColorRole::Muted);
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    column->addWidget(control);
    // The visible label is a separate widget, so the control needs the name itself for screen
    // readers.
    control->setAccessibleName(label);
    control->setMinimumHeight(36);
    return box;
}

// ---- EditorSection

EditorSection::EditorSection(StudioControllers controllers, QWidget* parent)
    : QWidget(parent)
    , m_ctl(controllers)
    , m_column(new QVBoxLayout(this))
{
    // fill() and sync() are not called from here: during this constructor a virtual call would not
    // reach the derived section, whose fields do not exist yet. Each section calls start() at the
    // end of its own constructor instead.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kRowGap);
}

// Brings the widgets in line with the draft and then begins to follow it. The connection is made
// after the first fill, so changes reach follow() only once there is a remembered document to
// compare with.
void EditorSection::start()
{
    const Invoice& invoice = m_ctl.draft.invoice();
    fill(invoice);
    // The number and the generation together identify the document whose texts are in the fields;
    // follow() compares both.
    m_filledFrom = invoice.invoiceNumber;
    m_filledGeneration = m_ctl.draft.documentGeneration();
    sync(invoice);
    // A second call fills the fields again but must not connect again, or follow() would run twice
    // for each change.
    if (!m_started) {
        m_started = true;
        connect(&m_ctl.draft, &InvoiceDraftController::changed, this, &EditorSection::follow);
    }
}

// Runs on every draft change and decides how much to refresh. Typing a customer name leaves number
// and generation as they were, so only sync() runs and the cursor stays put. Opening another
// document raises a difference, so the typed fields are filled first and sync() follows.
void EditorSection::follow()
{
    const Invoice& invoice = m_ctl.draft.invoice();
    // A new document (new, duplicated, opened) may show the same provisional number.
    if (invoice.invoiceNumber != m_filledFrom ||
        m_ctl.draft.documentGeneration() != m_filledGeneration) {
        fill(invoice);
        m_filledFrom = invoice.invoiceNumber;
        m_filledGeneration = m_ctl.draft.documentGeneration();
    }
    sync(invoice);
}

// ---- HeaderSection

HeaderSection::HeaderSection(StudioControllers controllers, QWidget* parent)
    : EditorSection(controllers, parent)
    , m_number(new ReadonlyField(QStringLiteral("Invoice number")))
    , m_currency(new StudioPicker)
    , m_date(new DatePickerField(QStringLiteral("Invoice date")))
    , m_due(new DatePickerField(
          QStringLiteral("Due date (optional)"),
          [this](std::optional<QDateTime> date) { m_ctl.draft.setDueDate(date); }, true))
    , m_refCtrl(new InvoiceTextField(
          QStringLiteral("Reference number (optional)"),
          [this](const QString& text) { m_ctl.draft.setReferenceNumber(text); }))
    , m_templateNote(new ThemedLabel(
          QStringLiteral("This invoice uses a different template than your default — change it "
                         "any time from Template Customizer."),
          makeFont(11, 400), ColorRole::Muted))
{
    // The invoice date was created without a callback, so that field only displays. The due date
    // has one and is clearable, so it can be chosen and removed. The lambdas in the initialiser
    // list run only on user action, when the section is complete.
    setObjectName(QStringLiteral("headerSection"));
    m_currency->setObjectName(QStringLiteral("currency"));
    m_due->setObjectName(QStringLiteral("dueDate"));
    m_date->setObjectName(QStringLiteral("invoiceDate"));
    m_refCtrl->setObjectName(QStringLiteral("referenceNumber"));
    m_number->setObjectName(QStringLiteral("invoiceNumber"));
    m_templateNote->setObjectName(QStringLiteral("templateNote"));
    m_templateNote->setTextFormat(Qt::PlainText);
    m_templateNote->setWordWrap(true);
    // The entry shows code and symbol, but its data is the code alone, which is what the draft
    // stores and what sync() looks up.
    for (const CurrencyInfo& info : Currencies::all())
        m_currency->addItem(info.code + QStringLiteral("  ") + info.symbol, info.code);
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        // An entry without data yields an empty string, which must not replace the invoice's
        // currency.
        const QString code = m_currency->itemData(index).toString();
        if (!code.isEmpty())
            m_ctl.draft.setCurrencyCode(code);
    });
    column()->addWidget(
        new InvoiceSectionHeader(QStringLiteral("Invoice"), QStringLiteral("description")));
    column()->addWidget(
        fieldPair(m_number, labelledControl(QStringLiteral("Currency"), m_currency)));
    column()->addWidget(fieldPair(m_date, m_due));
    // The note sits 6 pixels below the reference field, closer than the usual row gap.
    auto* reference = new QVBoxLayout;
    reference->setSpacing(6);
    reference->addWidget(m_refCtrl);
    reference->addWidget(m_templateNote);
    column()->addLayout(reference);
    // The template note compares the invoice with the settings, and the base class follows only
    // the draft. Without this connection the note would stay outdated after the default template
    // changes, until the next edit.
    connect(&m_ctl.settings, &InvoiceSettingsController::changed, this,
            [this] { sync(m_ctl.draft.invoice()); });
    start();
}

// The reference number is the only typed text in this section; everything else is refreshed by
// sync().
void HeaderSection::fill(const Invoice& invoice) { m_refCtrl->setText(invoice.referenceNumber); }

void HeaderSection::sync(const Invoice& invoice)
{
    // The number and both dates are not typed into, so they can be set on every change without
    // disturbing the user.
    m_number->setValue(invoice.invoiceNumber);
    {
        const QSignalBlocker block(m_currency);
        // A code outside the table shows no selected entry.
        m_currency->setCurrentIndex(m_currency->findData(invoice.currencyCode));
    }
    m_date->setDate(invoice.invoiceDate);
    m_due->setDate(invoice.dueDate);
    // The settings hold the template as an enum and the invoice holds it as text, so the enum is
    // turned into its name before comparing.
    const QString defaultTemplate = enumName(m_ctl.settings.settings().templateConfig.templateId);
    m_templateNote->setVisible(defaultTemplate != invoice.templateId);
}

// ---- CustomerSection

CustomerSection::CustomerSection(StudioControllers controllers, QWidget* parent)
    : EditorSection(controllers, parent)
{
    setObjectName(QStringLiteral("customerSection"));
    InvoiceDraftController& d = m_ctl.draft;
    m_name = new InvoiceTextField(QStringLiteral("Name"),
                                  [&d](const QString& t) { d.setCustomerName(t); });
    m_phone = new InvoiceTextField(QStringLiteral("Phone"),
                                   [&d](const QString& t) { d.setCustomerPhone(t); });
    m_email = new InvoiceTextField(QStringLiteral("Email (optional)"),
                                   [&d](const QString& t) { d.setCustomerEmail(t); });
    m_address = new InvoiceTextField(QStringLiteral("Address (optional)"),
                                     [&d](const QString& t) { d.setCustomerAddress(t); });
    m_name->setObjectName(QStringLiteral("customerName"));
    m_phone->setObjectName(QStringLiteral("customerPhone"));
    m_email->setObjectName(QStringLiteral("customerEmail"));
    m_address->setObjectName(QStringLiteral("customerAddress"));
    column()->addWidget(
        new InvoiceSectionHeader(QStringLiteral("Customer"), QStringLiteral("person_outline")));
    column()->addWidget(fieldPair(m_name, m_phone));
    column()->addWidget(fieldPair(m_email, m_address));
    start();
}

// Everything in this section is typed text, so it is written only when a document is loaded and
// each edit goes straight to the draft.
void CustomerSection::fill(const Invoice& invoice)
{
    m_name->setText(invoice.customer.name);
    m_phone->setText(invoice.customer.phone);
    m_email->setText(invoice.customer.email);
    m_address->setText(invoice.customer.address);
}

// ---- DeviceSection

DeviceSection::DeviceSection(StudioControllers controllers, QWidget* parent)
    : EditorSection(controllers, parent)
    , m_header(new InvoiceSectionHeader(
          QStringLiteral("Device & repair"), QStringLiteral("phone_iphone"),
          [this](bool on) { m_ctl.draft.setDeviceSectionVisible(on); }))
    , m_fields(new QWidget)
{
    setObjectName(QStringLiteral("deviceSection"));
    // The header has a switch only because a callback was passed to it; without one there would be
    // nothing to name here or to set in sync().
    m_header->toggle()->setObjectName(QStringLiteral("deviceSwitch"));
    InvoiceDraftController& d = m_ctl.draft;
    m_brand = new InvoiceTextField(QStringLiteral("Brand"),
                                   [&d](const QString& t) { d.setDeviceBrand(t); });
    m_model = new InvoiceTextField(QStringLiteral("Model"),
                                   [&d](const QString& t) { d.setDeviceModel(t); });
    m_imei = new InvoiceTextField(QStringLiteral("IMEI / Serial number (optional)"),
                                  [&d](const QString& t) { d.setDeviceImei(t); });
    m_problem = new InvoiceTextField(QStringLiteral("Problem / repair"),
                                     [&d](const QString& t) { d.setDeviceProblem(t); });
    m_tech = new InvoiceTextField(QStringLiteral("Technician (optional)"),
                                  [&d](const QString& t) { d.setDeviceTechnician(t); });
    m_notes = new InvoiceTextField(
        QStringLiteral("Repair notes (optional)"), [&d](const QString& t) { d.setDeviceNotes(t); },
        2);
    m_brand->setObjectName(QStringLiteral("deviceBrand"));
    m_model->setObjectName(QStringLiteral("deviceModel"));
    m_imei->setObjectName(QStringLiteral("deviceImei"));
    m_problem->setObjectName(QStringLiteral("deviceProblem"));
    m_tech->setObjectName(QStringLiteral("deviceTechnician"));
    m_notes->setObjectName(QStringLiteral("deviceNotes"));
    // The rows sit in one container, so a single setVisible() hides or shows the whole block while
    // the header with its switch stays.
    auto* fields = new QVBoxLayout(m_fields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(kRowGap);
    fields->addWidget(fieldPair(m_brand, m_model));
    fields->addWidget(m_imei);
    fields->addWidget(m_problem);
    fields->addWidget(m_tech);
    fields->addWidget(m_notes);
    column()->addWidget(m_header);
    column()->addWidget(m_fields);
    start();
}

// Fills the fields even while the block is hidden, so switching it on shows the texts of the
// current invoice.
void DeviceSection::fill(const Invoice& invoice)
{
    m_brand->setText(invoice.device.brand);
    m_model->setText(invoice.device.model);
    m_imei->setText(invoice.device.imei);
    m_problem->setText(invoice.device.problem);
    m_tech->setText(invoice.device.technician);
    m_notes->setText(invoice.device.notes);
}

void DeviceSection::sync(const Invoice& invoice)
{
    // setChecked() does not emit clicked, the signal the header listens to, so showing the draft's
    // value does not send it back to the draft.
    m_header->toggle()->setChecked(invoice.showDeviceSection);
    // Hidden fields keep their texts.
    m_fields->setVisible(invoice.showDeviceSection);
}

} // namespace torv
