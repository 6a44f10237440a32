/*
 * Builds the form for one payment against a single document and passes the entry on once it holds
 * up. The constructor copies the document, fills in today and the outstanding balance, and wires
 * the save button to submit(). submit() checks the amount against that copied balance, hands the
 * entry to the records controller, then either keeps the result and accepts or shows a message in
 * the form. The chosen day lives in m_date, while amount, method and note are read from their
 * fields on submit.
 */
#include "features/invoice/dialogs/record_payment_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/number_text.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/records/records_controller.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

// A value outside the listed kinds gives a null string. The constructor fills its picker from a
// separate list, so a new kind needs an entry in both places.
QString paymentMethodLabel(PaymentMethodKind kind)
{
    switch (kind) {
    case PaymentMethodKind::Cash: return QStringLiteral("Cash");
    case PaymentMethodKind::Card: return QStringLiteral("Card");
    case PaymentMethodKind::BankTransfer: return QStringLiteral("Bank Transfer");
    case PaymentMethodKind::MobileWallet: return QStringLiteral("Mobile Wallet");
    case PaymentMethodKind::Paypal: return QStringLiteral("PayPal");
    case PaymentMethodKind::Other: return QStringLiteral("Other");
    }
    return {};
}

RecordPaymentDialog::RecordPaymentDialog(RecordsController& records,
                                         const DocumentSummary& document, QWidget* parent)
    : QDialog(parent)
    , m_records(records)
    , m_document(document)
    , m_date(QDate::currentDate())
{
    setObjectName(QStringLiteral("recordPayment"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(
        makeDialogTitleRow(QStringLiteral("payments"), QStringLiteral("Record a payment"), this));
    const QString currency = document.currencyCode;
    auto* about = new ThemedLabel(
        document.number + QStringLiteral(" · ") +
            (document.customerName.isEmpty() ? QStringLiteral("No customer")
                                             : document.customerName) +
            QStringLiteral(" · balance ") + MoneyFormatter::format(document.balance(), currency),
        makeFont(TextStyle::BodyMedium), ColorRole::Muted);
    about->setObjectName(QStringLiteral("paymentAbout"));
    about->setWordWrap(true);
    column->addWidget(about);

    // A cleared date is ignored, so m_date keeps its last day. A picked one is written back to the
    // field at midnight, because only the day is recorded.
    m_dateField = new DatePickerField(QStringLiteral("Date"), [this](std::optional<QDateTime> d) {
        if (d) {
            m_date = d->date();
            m_dateField->setDate(QDateTime(m_date, QTime(0, 0)));
        }
    });
    m_dateField->setObjectName(QStringLiteral("paymentDate"));
    m_dateField->setDate(QDateTime(m_date, QTime(0, 0)));
    m_amount = makeDialogField(QStringLiteral("Amount"), QStringLiteral("paymentAmount"), {}, 1,
                               FieldKeyboard::Decimal);
    const Money balance = document.balance();
    // Paying off the whole balance needs no typing. With a balance of zero or less the field
    // starts empty, as there is no amount to offer.
    m_amount->setText(balance.minor > 0 ? majorAmountText(balance, false) : QString());
    column->addWidget(fieldPair(m_dateField, m_amount));

    auto* methodBox = new QWidget;
    auto* methodColumn = new QVBoxLayout(methodBox);
    methodColumn->setContentsMargins(0, 0, 0, 0);
    methodColumn->setSpacing(6);
    methodColumn->addWidget(
        new ThemedLabel(QStringLiteral("Method"), makeFont(12, 600), ColorRole::Muted));
    m_method = new StudioPicker;
    m_method->setObjectName(QStringLiteral("paymentMethod"));
    m_method->setAccessibleName(QStringLiteral("Method"));
    // The kind travels as item data and submit() casts it back, so reordering this list does not
    // change what is recorded.
    for (PaymentMethodKind kind :
         {PaymentMethodKind::Cash, PaymentMethodKind::Card, PaymentMethodKind::BankTransfer,
          PaymentMethodKind::MobileWallet, PaymentMethodKind::Paypal, PaymentMethodKind::Other})
        m_method->addItem(paymentMethodLabel(kind), int(kind));
    methodColumn->addWidget(m_method);
    m_note = makeDialogField(QStringLiteral("Note (optional)"), QStringLiteral("paymentNote"));
    column->addWidget(fieldPair(methodBox, m_note));

    m_error = new ThemedLabel(QString(), makeFont(TextStyle::BodyMedium), ColorRole::ErrorInk);
    m_error->setObjectName(QStringLiteral("paymentError"));
    m_error->setWordWrap(true);
    // Hidden explicitly because error() reads this state; a hidden label also takes no room in the
    // layout.
    m_error->hide();
    column->addWidget(m_error);
    column->addSpacing(4);
    DialogActions actions = makeDialogActions(QStringLiteral("Record payment"), true, this);
    connect(actions.save, &QPushButton::clicked, this, &RecordPaymentDialog::submit);
    column->addLayout(actions.row);
    setMinimumWidth(440);
    resize(fitOnScreen(parent, QSize(480, sizeHint().height())));
    m_amount->input()->setFocus();
}

QString RecordPaymentDialog::error() const
{
    // isVisibleTo() tells whether the label would show along with the dialog, so this also works
    // before the dialog is on screen, when isVisible() would be false.
    return m_error->isVisibleTo(this) ? m_error->plainText() : QString();
}

void RecordPaymentDialog::submit()
{
    const std::optional<double> amount = readNumber(m_amount->text());
    auto fail = [this](const QString& text) {
        m_error->setPlainText(text);
        m_error->show();
    };
    // The test for a missing number comes first, since the optional may be dereferenced only when
    // it holds a value.
    if (!amount || *amount <= 0) {
        fail(QStringLiteral("Enter the amount paid, more than zero."));
        m_amount->input()->setFocus();
        return;
    }
    const Money paid = Money::fromMajor(*amount);
    const Money balance = m_document.balance();
    // Both sides are in minor units: with a balance of 12000, a payment of 12000 passes and 12001
    // is refused.
    if (paid.minor > balance.minor) {
        fail(QStringLiteral("The balance is ") +
             MoneyFormatter::format(balance, m_document.currencyCode) +
             QStringLiteral("; a payment cannot be more than that."));
        m_amount->input()->setFocus();
        return;
    }
    const auto method = PaymentMethodKind(m_method->currentData().toInt());
    RecordsResult<PaymentRecord> result =
        m_records.recordPayment(m_document.id, m_date, paid, method, m_note->text().trimmed());
    // The records have the last word. Their reason goes to the same label, and the fields stay as
    // they are for another try.
    if (!result) {
        fail(result.error);
        return;
    }
    // Stored before accept(), which ends a modal run and emits the signals whose listeners may
    // read recorded().
    m_recorded = result.value;
    accept();
}

} // namespace torv
