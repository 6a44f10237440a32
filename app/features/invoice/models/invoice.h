#pragma once

#include "core/json/ordered_json.h"
#include "features/invoice/models/contact_info.h"
#include "features/invoice/models/device_info.h"
#include "features/invoice/models/invoice_enums.h"
#include "features/invoice/models/invoice_line_item.h"
#include "features/invoice/models/money.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace torv {

// Every derived amount of an invoice, computed in one pass in the fixed order of the totals.
struct InvoiceTotals {
    Money itemsSubtotal;
    Money invoiceDiscountAmount;
    Money afterDiscount;
    Money lineTaxTotal;
    Money invoiceTaxAmount;
    Money taxTotal;
    Money total;
    Money remainingBalance;
    PaymentStatus paymentStatus = PaymentStatus::Unpaid;

    friend bool operator==(const InvoiceTotals&, const InvoiceTotals&) = default;
};

// The invoice being edited in the studio, treated as an immutable value: the draft
// controller copies it, changes the copy and publishes the copy.
struct Invoice {
    Invoice(QString number, QDateTime date);

    QString invoiceNumber;
    QDateTime invoiceDate;
    std::optional<QDateTime> dueDate;
    QString referenceNumber;
    ContactInfo customer;
    bool showDeviceSection = false;
    DeviceInfo device;
    QList<InvoiceLineItem> items;
    DiscountKind invoiceDiscountKind = DiscountKind::None;
    double invoiceDiscountValue = 0; // major units for fixed, percent for percent
    bool taxEnabled = false;
    double taxPercent = 0;
    QString taxLabel = QStringLiteral("Tax");
    Money additionalCharge;
    Money amountPaid;
    std::optional<PaymentMethodKind> paymentMethod;
    QString paymentMethodCustom;
    QString customerNote;
    QString warrantyText;
    QString termsText;
    bool showCustomerSignature = false;
    bool showTechnicianSignature = false;
    QString currencyCode = QStringLiteral("USD");
    // A template name held as text: an unknown name is kept as it is and renders as modern.
    QString templateId = QStringLiteral("modern");
    bool showQrCode = false;
    QString qrContent;

    // Copies every field; the lines are copied with InvoiceLineItem::copy().
    Invoice clone() const;
    // A copy with a new number, dated now, without due date and with nothing paid.
    Invoice duplicateWithNewNumber(const QString& number,
                                   const QDateTime& now = QDateTime::currentDateTime()) const;

    // Only these lines count in totals and are printed; the others stay for the editor.
    QList<InvoiceLineItem> validItems() const;
    InvoiceTotals totals() const;
    Money itemsSubtotal() const { return totals().itemsSubtotal; }
    Money invoiceDiscountAmount() const { return totals().invoiceDiscountAmount; }
    Money afterDiscount() const { return totals().afterDiscount; }
    Money lineTaxTotal() const { return totals().lineTaxTotal; }
    Money invoiceTaxAmount() const { return totals().invoiceTaxAmount; }
    Money taxTotal() const { return totals().taxTotal; }
    Money total() const { return totals().total; }
    Money remainingBalance() const { return totals().remainingBalance; }
    PaymentStatus paymentStatus() const { return totals().paymentStatus; }
    // Whether a stored draft is worth resuming and whether discarding it needs a confirmation.
    bool hasMeaningfulContent() const;

    OrderedJsonObject toJson() const;
    // Nothing when the document cannot be read (a value of the wrong type, a line without id).
    // A missing or unreadable invoice date reads as `now`.
    static std::optional<Invoice> fromJson(const QJsonObject& json,
                                           const QDateTime& now = QDateTime::currentDateTime());

    friend bool operator==(const Invoice&, const Invoice&) = default;
};

} // namespace torv
