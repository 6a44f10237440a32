/*
 * Supplies the column list for queries on documents and turns a result row into a DocumentSummary.
 * read() takes values by position, so it and selectColumns() must change together. A query that
 * uses the list has to name the documents table d and bind the current day, in dateText() form, to
 * the placeholder in the status expression.
 */
#include "features/invoice/records/document_rows.h"

#include "features/invoice/models/iso_date_time.h"

#include <QSqlQuery>
#include <QVariant>

namespace torv::documentRows {

// The first WHEN that fits decides. An invoice with a total of 100 and 40 paid is overdue if its
// due date lies before the bound day, and partlyPaid if it is due that day, later or has no due
// date.
QString statusExpression()
{
    // Overdue wins over partly paid: money still owed after the due date is what the shop
    // must chase. Nothing owed (a zero total) counts as paid.
    return QStringLiteral(
        "CASE WHEN d.voided_at IS NOT NULL THEN 'void' "
        "WHEN d.kind = 'estimate' AND d.converted_to_id IS NOT NULL THEN 'converted' "
        "WHEN d.kind = 'estimate' THEN 'issued' "
        "WHEN d.paid_minor >= d.total_minor THEN 'paid' "
        "WHEN d.due_date IS NOT NULL AND d.due_date < ? THEN 'overdue' "
        "WHEN d.paid_minor > 0 THEN 'partlyPaid' "
        "ELSE 'issued' END");
}

QString selectColumns()
{
    return QStringLiteral("d.id, d.kind, d.number, d.invoice_date, d.due_date, d.issued_at, "
                          "d.customer_id, d.customer_name, d.customer_phone, d.customer_email, "
                          "d.device_brand, d.device_model, d.device_imei, d.currency, "
                          "d.total_minor, d.paid_minor, ") +
           statusExpression() +
           QStringLiteral(", d.corrects_id, d.from_estimate_id, d.converted_to_id, d.void_reason");
}

// Text in the form yyyy-MM-dd sorts in date order, which lets SQL compare dates as text.
QString dateText(const QDate& date) { return date.toString(Qt::ISODate); }

std::optional<QDate> parseDate(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

namespace {

std::optional<qint64> optionalId(const QVariant& value)
{
    // toLongLong() turns NULL into 0, which would look like an id, so NULL is tested first.
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

} // namespace

DocumentSummary read(const QSqlQuery& q)
{
    // The query must stand on a row. An unknown kind is read as an invoice and an unknown status
    // as issued, and an unreadable invoice date becomes an invalid QDate.
    DocumentSummary s;
    s.id = q.value(0).toLongLong();
    s.kind = enumFromName<DocumentKind>(q.value(1).toString()).value_or(DocumentKind::Invoice);
    s.number = q.value(2).toString();
    s.invoiceDate = parseDate(q.value(3)).value_or(QDate());
    s.dueDate = parseDate(q.value(4));
    s.issuedAt = parseIsoDateTime(q.value(5).toString()).value_or(QDateTime());
    s.customerId = optionalId(q.value(6));
    s.customerName = q.value(7).toString();
    s.customerPhone = q.value(8).toString();
    s.customerEmail = q.value(9).toString();
    s.deviceBrand = q.value(10).toString();
    s.deviceModel = q.value(11).toString();
    s.deviceImei = q.value(12).toString();
    s.currencyCode = q.value(13).toString();
    s.total = Money::ofMinor(q.value(14).toLongLong());
    s.paid = Money::ofMinor(q.value(15).toLongLong());
    s.status =
        enumFromName<DocumentStatus>(q.value(16).toString()).value_or(DocumentStatus::Issued);
    s.correctsId = optionalId(q.value(17));
    s.fromEstimateId = optionalId(q.value(18));
    s.convertedToId = optionalId(q.value(19));
    s.voidReason = q.value(20).toString();
    return s;
}

} // namespace torv::documentRows
