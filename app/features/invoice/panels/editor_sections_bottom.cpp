// The editor's last blocks: discount and tax, payment, notes and signatures.
#include "features/invoice/panels/editor_sections.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/models/invoice.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/number_text.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"
#include "ui/common/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace torv {
namespace {

// The payment status line: a dot and the status word in its colour, the total and the balance.
class PaymentStatusStrip final : public QWidget {
public:
    PaymentStatusStrip()
    {
        setObjectName(QStringLiteral("paymentStatus"));
        setMinimumHeight(44);
    }

    // Takes amounts that are already formatted and does not affect visibility: this overload hides
    // QWidget::show() for callers that hold the concrete type. A call only stores the three
    // values, mirrors them into properties and asks for a repaint, so it may run after every draft
    // change.
    void show(PaymentStatus status, const QString& total, const QString& balance)
    {
        m_status = status;
        m_total = total;
        m_balance = balance;
        // The class is local to this file, so these dynamic properties let outside code read what
        // is painted. word() reads m_status, which is why the status is stored first.
        setProperty("statusWord", word());
        setProperty("totalText", m_total);
        setProperty("balanceText", m_balance);
        update();
    }

    // Both the painted text and the "statusWord" property come from here, so they cannot differ. A
    // value outside the three enumerators falls through to an empty string.
    QString word() const
    {
        switch (m_status) {
        case PaymentStatus::Unpaid: return QStringLiteral("Unpaid");
        case PaymentStatus::PartiallyPaid: return QStringLiteral("Partially Paid");
        case PaymentStatus::Paid: return QStringLiteral("Paid");
        }
        return {};
    }

protected:
    // The dot and word are laid out from the left edge, the two amounts from the right edge, and
    // all share one vertical centre. Theme colours are read again at each paint, so nothing has to
    // be refreshed here after a theme change except the pixels.
    void paintEvent(QPaintEvent*) override
    {
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(p, QRectF(rect()), 10, theme.color(ColorRole::SurfaceVariant));
        // The last branch catches everything that is neither paid nor partly paid, so an unpaid
        // invoice shows in the error colour.
        const ColorRole role = m_status == PaymentStatus::Paid            ? ColorRole::SecondaryInk
                               : m_status == PaymentStatus::PartiallyPaid ? ColorRole::PrimaryInk
                                                                          : ColorRole::ErrorInk;
        const QColor colour = theme.color(role);
        const qreal cy = height() / 2.0;
        qreal x = 14;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(x + 4, cy), 4, 4);
        // The dot has radius 4 and its centre at 14 + 4 = 18, so it covers 14 to 22. Adding its
        // width of 8 and a gap of 8 starts the word at 30.
        x += 8 + 8;
        drawTextCentredY(p, x, cy, makeFont(13, 700), colour, word());
        // Right end: "Total …" then, 14 pixels further, "Balance …" in bold.
        const QFont totalFont = makeFont(12.5, 400);
        const QFont balanceFont = makeFont(12.5, 700);
        const QString balance = QStringLiteral("Balance ") + m_balance;
        const QString total = QStringLiteral("Total ") + m_total;
        // Placed from right to left, because the balance must end 14 pixels before the edge
        // whatever its length. With a width of 400, a balance text 90 wide starts at 400 - 14 - 90
        // = 296; a total text 70 wide then starts at 296 - 14 - 70 = 212 and ends at 282.
        const qreal balanceX = width() - 14 - textWidth(balanceFont, balance);
        const qreal totalX = balanceX - 14 - textWidth(totalFont, total);
        drawTextCentredY(p, totalX, cy, totalFont, theme.color(ColorRole::Muted), total);
        drawTextCentredY(p, balanceX, cy, balanceFont, theme.color(ColorRole::Text), balance);
    }

private:
    // These defaults are replaced before the first paint: PaymentSection's constructor ends in
    // start(), whose sync() calls show().
    PaymentStatus m_status = PaymentStatus::Unpaid;
    QString m_total;
    QString m_balance;
};

// Text that is not a number counts as 0 in these fields: say so beside the field while it shows.
void noteZeroFallback(InvoiceTextField* field)
{
    // textEdited fires for typing only, so filling the field from an invoice never raises the
    // note. The field made its own textEdited connection earlier, so its change callback runs
    // first and the note is set afterwards. Pass single-line fields only, since the signal comes
    // from a QLineEdit.
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field,
                     [field](const QString& text) { field->setProblem(zeroFallbackNote(text)); });
}

} // namespace

// ---- ChargesSection

ChargesSection::ChargesSection(StudioControllers controllers, QWidget* parent)
    : EditorSection(controllers, parent)
    , m_discountKind(new StudioPicker)
    , m_tax(new ToggleSwitch)
{
    setObjectName(QStringLiteral("chargesSection"));
    // The lambdas below capture this reference, which names the controller itself and not a local
    // copy. They stay valid after the constructor returns, as long as the draft outlives the
    // section.
    InvoiceDraftController& d = m_ctl.draft;
    m_discountKind->setObjectName(QStringLiteral("discountKind"));
    // Each entry carries its enum value as data. Both directions go through that data, so entries
    // can be reordered without touching the handler or sync().
    m_discountKind->addItem(QStringLiteral("None"), int(DiscountKind::None));
    m_discountKind->addItem(QStringLiteral("Fixed amount"), int(DiscountKind::Fixed));
    m_discountKind->addItem(QStringLiteral("Percentage"), int(DiscountKind::Percent));
    // activated reports a choice made by the user, not setCurrentIndex(), so sync() cannot come
    // back through this handler.
    connect(m_discountKind, &QComboBox::activated, this, [this](int index) {
        const auto kind = DiscountKind(m_discountKind->itemData(index).toInt());
        // The typed value survives a change of kind; only its meaning changes.
        m_ctl.draft.setInvoiceDiscount(kind, m_ctl.draft.invoice().invoiceDiscountValue);
    });
    m_discountValue = new InvoiceTextField(
        QStringLiteral("Discount amount"),
        [&d](const QString& t) {
            // The kind is read from the draft at the time of the edit, so the number is stored
            // under whichever kind is current. Text that readNumber() cannot read is stored as 0.
            d.setInvoiceDiscount(d.invoice().invoiceDiscountKind, readNumber(t).value_or(0));
        },
        1, FieldKeyboard::Decimal);
    m_taxPercent = new InvoiceTextField(
        QStringLiteral("Rate %"),
        [&d](const QString& t) { d.setInvoiceTax(true, readNumber(t).value_or(0)); }, 1,
        FieldKeyboard::Decimal);
    m_taxLabel = new InvoiceTextField(QStringLiteral("Tax label (VAT, Sales Tax…)"),
                                      [&d](const QString& t) { d.setInvoiceTax(true, {}, t); });
    m_additional = new InvoiceTextField(
        QStringLiteral("Additional charge (optional)"),
        [&d](const QString& t) {
            // Text is read as major units and turned into Money; text without a number gives a
            // charge of zero.
            d.setAdditionalCharge(Money::fromMajor(readNumber(t).value_or(0)));
        },
        1, FieldKeyboard::Decimal);
    m_discountValue->setObjectName(QStringLiteral("discountValue"));
    m_tax->setObjectName(QStringLiteral("taxSwitch"));
    m_tax->setAccessibleName(QStringLiteral("Tax"));
    m_taxPercent->setObjectName(QStringLiteral("taxPercent"));
    m_taxLabel->setObjectName(QStringLiteral("taxLabel"));
    m_additional->setObjectName(QStringLiteral("additionalCharge"));
    // The tax label is left out because it is free text and is never parsed as a number.
    for (InvoiceTextField* field : {m_discountValue, m_taxPercent, m_additional})
        noteZeroFallback(field);
    m_taxPercent->setFixedWidth(90);
    connect(m_tax, &QAbstractButton::clicked, this, [this](bool checked) {
        // The button has already flipped when clicked arrives, so this puts the old state back
        // first. After a click on an off switch it goes on, off again, and then on through sync()
        // when the draft reports the change. Reverting after the draft call would undo what sync()
        // had just set.
        m_tax->setChecked(!checked); // the draft decides what shows
        m_ctl.draft.setInvoiceTax(checked);
    });

    auto* discountRow = new QWidget;
    auto* discount = new QHBoxLayout(discountRow);
    discount->setContentsMargins(0, 0, 0, 0);
    discount->setSpacing(10);
    // The picker gets twice the stretch of the value field. Both have their label on top, so top
    // alignment keeps them level even when a problem note makes the value field taller.
    discount->addWidget(labelledControl(QStringLiteral("Discount"), m_discountKind), 2,
                        Qt::AlignTop);
    discount->addWidget(m_discountValue, 1, Qt::AlignTop);

    auto* taxRow = new QWidget;
    auto* tax = new QHBoxLayout(taxRow);
    tax->setContentsMargins(0, 0, 0, 0);
    tax->setSpacing(10);
    // The switch and its word share the height of a field box, level with the fields beside.
    auto* taxToggle = new QWidget;
    taxToggle->setFixedHeight(36);
    auto* toggleRow = new QHBoxLayout(taxToggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(10);
    toggleRow->addWidget(m_tax, 0, Qt::AlignVCenter);
    toggleRow->addWidget(new ThemedLabel(QStringLiteral("Tax"), makeFont(13, 500), ColorRole::Text),
                         0, Qt::AlignVCenter);
    // The toggle has no label above it while the fields do, so aligning the bottoms puts it beside
    // their boxes and not beside their labels.
    tax->addWidget(taxToggle, 0, Qt::AlignBottom);
    tax->addWidget(m_taxPercent, 0, Qt::AlignBottom);
    tax->addWidget(m_taxLabel, 1, Qt::AlignBottom);
    // While the label field shows, its stretch of 1 takes the spare width. When tax is off and
    // both fields are hidden, this spacer takes it instead and the switch stays at the left.
    tax->addStretch(0);

    column()->addWidget(
        new InvoiceSectionHeader(QStringLiteral("Discount & tax"), QStringLiteral("percent")));
    column()->addWidget(discountRow);
    column()->addWidget(taxRow);
    column()->addWidget(m_additional);
    // Has to come last. It calls fill() and sync(), which use every field made above, and sync()
    // calls setVisible(), which would open a field as a window of its own if it had no parent yet.
    start();
}

// Writes only the texts the user types. It runs at the start and when another document is loaded,
// not after each edit: rewriting "12." from its parsed value while the user is typing decimals
// could drop the point.
void ChargesSection::fill(const Invoice& invoice)
{
    m_discountValue->setText(optionalNumberText(invoice.invoiceDiscountValue));
    m_taxPercent->setText(optionalNumberText(invoice.taxPercent));
    m_taxLabel->setText(invoice.taxLabel);
    m_additional->setText(majorAmountText(invoice.additionalCharge, true));
}

// Runs after every draft change, so it touches only what the draft decides: selection, wording,
// switch and visibility, never the typed texts.
void ChargesSection::sync(const Invoice& invoice)
{
    {
        // Keeps the index change silent for listeners; the inner scope lets signals through again
        // right after it.
        const QSignalBlocker block(m_discountKind);
        m_discountKind->setCurrentIndex(m_discountKind->findData(int(invoice.invoiceDiscountKind)));
    }
    // Only Percent changes the wording. With None the field stays visible and reads "Discount
    // amount".
    m_discountValue->setLabel(invoice.invoiceDiscountKind == DiscountKind::Percent
                                  ? QStringLiteral("Discount %")
                                  : QStringLiteral("Discount amount"));
    m_tax->setChecked(invoice.taxEnabled);
    // Hiding leaves the texts in the widgets, so they are still there when tax is switched on
    // again.
    m_taxPercent->setVisible(invoice.taxEnabled);
    m_taxLabel->setVisible(invoice.taxEnabled);
}

// ---- PaymentSection

PaymentSection::PaymentSection(StudioControllers controllers, QWidget* parent)
    : EditorSection(controllers, parent)
    , m_method(new StudioPicker)
{
    setObjectName(QStringLiteral("paymentSection"));
    InvoiceDraftController& d = m_ctl.draft;
    // Only the amount goes to the draft. The status word and balance are not set here; they come
    // back through sync(), which takes them from the invoice's totals.
    m_paid = new InvoiceTextField(
        QStringLiteral("Amount paid"),
        [&d](const QString& t) { d.setAmountPaid(Money::fromMajor(readNumber(t).value_or(0))); }, 1,
        FieldKeyboard::Decimal);
    m_customMethod = new InvoiceTextField(QStringLiteral("Custom method"),
                                          [&d](const QString& t) { d.setPaymentMethodCustom(t); });
    m_paid->setObjectName(QStringLiteral("amountPaid"));
    noteZeroFallback(m_paid);
    m_method->setObjectName(QStringLiteral("paymentMethod"));
    m_customMethod->setObjectName(QStringLiteral("customMethod"));
    // -1 marks "no method". It works as long as the real enum values are not negative, because the
    // handler tests only the sign.
    m_method->addItem(QStringLiteral("Not specified"), -1);
    const std::pair<PaymentMethodKind, const char*> methods[] = {
        {PaymentMethodKind::Cash, "Cash"},
        {PaymentMethodKind::Card, "Card"},
        {PaymentMethodKind::BankTransfer, "Bank Transfer"},
        {PaymentMethodKind::MobileWallet, "Mobile Wallet"},
        {PaymentMethodKind::Paypal, "PayPal"},
        {PaymentMethodKind::Other, "Other"},
    };
    for (const auto& [kind, label] : methods)
        m_method->addItem(QString::fromLatin1(label), int(kind));
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        const int value = m_method->itemData(index).toInt();
        // "Not specified" carries -1 and clears the method; "Cash" carries its enum value and is
        // stored as that method.
        m_ctl.draft.setPaymentMethod(value < 0 ? std::nullopt
                                               : std::optional(PaymentMethodKind(value)));
    });
    auto* strip = new PaymentStatusStrip;
    // The member has a plain widget type because the strip's class is known only in this file.
    // sync() casts it back, so nothing but a PaymentStatusStrip may be stored here.
    m_status = strip;
    column()->addWidget(
        new InvoiceSectionHeader(QStringLiteral("Payment"), QStringLiteral("payments")));
    column()->addWidget(
        fieldPair(m_paid, labelledControl(QStringLiteral("Method (optional)"), m_method)));
    // The status strip keeps 12 pixels above it whether or not "Custom method" shows.
    auto* tail = new QVBoxLayout;
    tail->setSpacing(12);
    tail->addWidget(m_customMethod);
    tail->addWidget(m_status);
    column()->addLayout(tail);
    start();
}

void PaymentSection::fill(const Invoice& invoice)
{
    m_paid->setText(majorAmountText(invoice.amountPaid, true));
    m_customMethod->setText(invoice.paymentMethodCustom);
}

void PaymentSection::sync(const Invoice& invoice)
{
    {
        const QSignalBlocker block(m_method);
        // The reverse of the handler's mapping: an invoice without a method looks up -1 and
        // selects "Not specified".
        m_method->setCurrentIndex(
            m_method->findData(invoice.paymentMethod ? int(*invoice.paymentMethod) : -1));
    }
    // An empty optional is unequal to every method, so the field is also hidden when none is set.
    m_customMethod->setVisible(invoice.paymentMethod == PaymentMethodKind::Other);
    // Computed once, so the status, total and balance in the strip belong to the same state. The
    // amounts use the invoice's currency, so a change of currency also reaches the strip through
    // this call.
    const InvoiceTotals totals = invoice.totals();
    static_cast<PaymentStatusStrip*>(m_status)->show(
        totals.paymentStatus, MoneyFormatter::format(totals.total, invoice.currencyCode),
        MoneyFormatter::format(totals.remainingBalance, invoice.currencyCode));
}

// ---- NotesSection

NotesSection::NotesSection(StudioControllers controllers, QWidget* parent)
    : EditorSection(controllers, parent)
{
    setObjectName(QStringLiteral("notesSection"));
    InvoiceDraftController& d = m_ctl.draft;
    // Two lines make this a multi-line field, which reports through textChanged and relies on the
    // field's own guard to stay quiet while fill() writes.
    m_note = new InvoiceTextField(
        QStringLiteral("Customer note (optional)"),
        [&d](const QString& t) { d.setCustomerNote(t); }, 2);
    m_warranty = new InvoiceTextField(
        QStringLiteral("Warranty text (optional)"),
        [&d](const QString& t) { d.setWarrantyText(t); }, 2);
    m_terms = new InvoiceTextField(
        QStringLiteral("Terms & conditions (optional)"),
        [&d](const QString& t) { d.setTermsText(t); }, 2);
    // The row passes on the value the user asks for and does not flip itself; the shown state
    // returns through sync().
    m_customerSignature = new InvoiceToggleRow(QStringLiteral("Customer signature line"),
                                               [&d](bool v) { d.setShowCustomerSignature(v); });
    m_technicianSignature = new InvoiceToggleRow(QStringLiteral("Technician signature line"),
                                                 [&d](bool v) { d.setShowTechnicianSignature(v); });
    m_note->setObjectName(QStringLiteral("customerNote"));
    m_warranty->setObjectName(QStringLiteral("warrantyText"));
    m_terms->setObjectName(QStringLiteral("termsText"));
    m_customerSignature->setObjectName(QStringLiteral("customerSignature"));
    m_technicianSignature->setObjectName(QStringLiteral("technicianSignature"));
    column()->addWidget(
        new InvoiceSectionHeader(QStringLiteral("Notes & signatures"), QStringLiteral("notes")));
    column()->addWidget(m_note);
    column()->addWidget(m_warranty);
    auto* tail = new QVBoxLayout;
    // With no spacing in this layout the two signature rows touch, and the explicit 8 pixels
    // separate them from the terms field.
    tail->setSpacing(0);
    tail->addWidget(m_terms);
    tail->addSpacing(8);
    tail->addWidget(m_customerSignature);
    tail->addWidget(m_technicianSignature);
    column()->addLayout(tail);
    start();
}

void NotesSection::fill(const Invoice& invoice)
{
    m_note->setText(invoice.customerNote);
    m_warranty->setText(invoice.warrantyText);
    m_terms->setText(invoice.termsText);
}

void NotesSection::sync(const Invoice& invoice)
{
    // setValue() does not call the row's callback, so this cannot start another draft change.
    m_customerSignature->setValue(invoice.showCustomerSignature);
    m_technicianSignature->setValue(invoice.showTechnicianSignature);
}

} // namespace torv
