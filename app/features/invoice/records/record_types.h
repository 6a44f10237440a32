#pragma once

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_settings.h"
#include "features/invoice/models/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace torv {

// What an issued document is. Estimates have their own prefix and sequence and no payments.
enum class DocumentKind { Invoice, Estimate };

// Where an issued document stands. Derived from its payments, due date and void mark; never
// stored. An estimate is Issued, Converted (an invoice was made from it) or Void.
enum class DocumentStatus { Issued, PartlyPaid, Paid, Overdue, Void, Converted };

template <> struct EnumNames<DocumentKind> {
    static constexpr std::array<const char*, 2> names{"invoice", "estimate"};
};
template <> struct EnumNames<DocumentStatus> {
    static constexpr std::array<const char*, 6> names{"issued",  "partlyPaid", "paid",
                                                      "overdue", "void",       "converted"};
};

// The text shown for a status ("Partly paid").
QString documentStatusLabel(DocumentStatus status);

// One row of the invoices page: the columns a list needs, without the stored document.
struct DocumentSummary {
    qint64 id = 0;
    DocumentKind kind = DocumentKind::Invoice;
    QString number;
    QDate invoiceDate;
    std::optional<QDate> dueDate;
    QDateTime issuedAt;
    std::optional<qint64> customerId;
    QString customerName;
    QString customerPhone;
    QString customerEmail;
    QString deviceBrand;
    QString deviceModel;
    QString deviceImei;
    QString currencyCode;
    Money total;
    Money paid;
    DocumentStatus status = DocumentStatus::Issued;
    std::optional<qint64> correctsId;     // the document this one corrects
    std::optional<qint64> fromEstimateId; // the estimate this invoice was made from
    std::optional<qint64> convertedToId;  // the invoice made from this estimate
    QString voidReason;

    Money balance() const { return total - paid; }
};

// An issued document as it was issued: the invoice exactly as stored and the settings of the
// day (template, shop profile, numbering), so that a re-print gives the same document.
struct IssuedDocument {
    DocumentSummary summary;
    Invoice invoice{QString(), QDateTime()};
    InvoiceSettings settings;
    // The shop logo as it was when the document was issued; empty when it had none.
    QByteArray logoBytes;
    QString logoExtension;
};

struct PaymentRecord {
    qint64 id = 0;
    qint64 documentId = 0;
    QDate paidOn;
    Money amount;
    PaymentMethodKind method = PaymentMethodKind::Cash;
    QString note;
};

struct CustomerRecord {
    qint64 id = 0;
    QString name;
    QString phone;
    QString email;
    QString address;
    int documentCount = 0;
};

// A device seen on a customer's documents, newest first.
struct CustomerDevice {
    QString brand;
    QString model;
    QString imei;
    QDate lastSeen;
    int documentCount = 0;
};

enum class DocumentSort { DateNewestFirst, DateOldestFirst, AmountHighestFirst, AmountLowestFirst };

// A query of the invoices page. Empty fields do not filter.
struct DocumentQuery {
    // Matched anywhere in the number, customer name, phone, e-mail, device and IMEI, without
    // regard to case; a phone is also matched by its digits alone.
    QString text;
    std::optional<DocumentKind> kind;
    QList<DocumentStatus> statuses; // any of them; empty: all
    std::optional<QDate> from;      // invoice date, inclusive
    std::optional<QDate> to;        // invoice date, inclusive
    std::optional<qint64> customerId;
    DocumentSort sort = DocumentSort::DateNewestFirst;
    int offset = 0;
    int limit = 50;
    // The day "overdue" is measured against; the current date when not given.
    std::optional<QDate> today;
};

// The tax of the documents in a period, for one currency.
struct TaxRateTotal {
    QString label; // "VAT", "Tax", or "Line tax" for taxes set on lines
    double percent = 0;
    Money taxable; // the base the rate was applied to
    Money tax;
};

struct TaxSummary {
    QString currencyCode;
    QDate from;
    QDate to;
    int documentCount = 0;
    Money net; // gross less tax
    Money tax;
    Money gross; // the documents' totals
    QList<TaxRateTotal> rates;
};

} // namespace torv
