/*
 * Turns stored invoices and payments into CSV text and into tax totals per currency. The two CSV
 * methods write the heading record first and then one record per row of the query, so an
 * unavailable database or a failed query leaves a text with the headings alone. The tax summary
 * runs two grouped queries over the same invoices and joins their rows by currency. Only a
 * reference to the database is held, so the database must outlive this object.
 */
#include "features/invoice/records/accounting_exports.h"

#include "features/invoice/records/csv_writer.h"
#include "features/invoice/records/document_rows.h"
#include "features/invoice/records/records_database.h"

#include <QSqlQuery>
#include <QVariant>

namespace torv {
namespace {

QString amount(qint64 minor) { return Money::ofMinor(minor).toString(); }

QString device(const QString& brand, const QString& model)
{
    // The outer trim removes the space that is left when brand or model is blank: an empty brand
    // with the model "X200" gives "X200" and not " X200".
    return QString(brand.trimmed() + QLatin1Char(' ') + model.trimmed()).trimmed();
}

} // namespace

AccountingExports::AccountingExports(RecordsDatabase& database)
    : m_database(database)
{
}

QStringList AccountingExports::invoiceColumns()
{
    // The order must match the chain of calls in invoicesCsv() one for one, as nothing else ties a
    // value to its heading.
    return {QStringLiteral("Number"),   QStringLiteral("Date"),       QStringLiteral("Due date"),
            QStringLiteral("Status"),   QStringLiteral("Customer"),   QStringLiteral("Phone"),
            QStringLiteral("E-mail"),   QStringLiteral("Device"),     QStringLiteral("IMEI"),
            QStringLiteral("Currency"), QStringLiteral("Net"),        QStringLiteral("Tax"),
            QStringLiteral("Total"),    QStringLiteral("Paid"),       QStringLiteral("Balance"),
            QStringLiteral("Corrects"), QStringLiteral("Void reason")};
}

QStringList AccountingExports::paymentColumns()
{
    // Same order as the columns 0 to 6 that paymentsCsv() selects.
    return {QStringLiteral("Date"),     QStringLiteral("Invoice"), QStringLiteral("Customer"),
            QStringLiteral("Currency"), QStringLiteral("Amount"),  QStringLiteral("Method"),
            QStringLiteral("Note")};
}

QByteArray AccountingExports::invoicesCsv(const QDate& from, const QDate& to,
                                          std::optional<QDate> today) const
{
    CsvWriter csv;
    csv.record(invoiceColumns());
    if (m_database.access() == RecordsAccess::Unavailable)
        return csv.bytes();
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    // The inner SELECT looks up the number of the invoice this one corrects and gives NULL,
    // written as an empty field, when there is none.
    q.prepare(QStringLiteral("SELECT ") + documentRows::selectColumns() +
              QStringLiteral(", d.net_minor, d.tax_minor, (SELECT number FROM documents c WHERE "
                             "c.id = d.corrects_id) FROM documents d WHERE d.kind = 'invoice' "
                             "AND d.invoice_date >= ? AND d.invoice_date <= ? ORDER BY "
                             "d.invoice_date, d.sequence"));
    // The placeholder inside the status expression comes before the two of the date range, so the
    // day that decides what is overdue is bound first. Without a given day it is the current date,
    // so the same range can show other statuses later.
    q.addBindValue(documentRows::dateText(today.value_or(QDate::currentDate())));
    q.addBindValue(documentRows::dateText(from));
    q.addBindValue(documentRows::dateText(to));
    if (!q.exec())
        return csv.bytes();
    // selectColumns() fills indexes 0 to 20. After them come net at 21, tax at 22 and the
    // corrected invoice's number at 23, so a column added there moves all three.
    const int extra = 21; // the first column after selectColumns()
    while (q.next()) {
        const DocumentSummary s = documentRows::read(q);
        csv.text(s.number)
            .text(documentRows::dateText(s.invoiceDate))
            .text(s.dueDate ? documentRows::dateText(*s.dueDate) : QString())
            .text(documentStatusLabel(s.status))
            .text(s.customerName)
            .text(s.customerPhone)
            .text(s.customerEmail)
            .text(device(s.deviceBrand, s.deviceModel))
            .text(s.deviceImei)
            .text(s.currencyCode)
            .number(amount(q.value(extra).toLongLong()))
            .number(amount(q.value(extra + 1).toLongLong()))
            .number(s.total.toString())
            .number(s.paid.toString())
            .number(s.balance().toString())
            .text(q.value(extra + 2).toString())
            .text(s.voidReason);
        csv.endRecord();
    }
    return csv.bytes();
}

QByteArray AccountingExports::paymentsCsv(const QDate& from, const QDate& to) const
{
    CsvWriter csv;
    csv.record(paymentColumns());
    if (m_database.access() == RecordsAccess::Unavailable)
        return csv.bytes();
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    // There is no condition on voided_at, so payments of void documents are listed too. p.id
    // settles the order of payments on the same day.
    q.prepare(QStringLiteral(
        "SELECT p.paid_on, d.number, d.customer_name, d.currency, p.amount_minor, p.method, "
        "p.note FROM payments p JOIN documents d ON d.id = p.document_id WHERE p.paid_on >= ? "
        "AND p.paid_on <= ? ORDER BY p.paid_on, p.id"));
    q.addBindValue(documentRows::dateText(from));
    q.addBindValue(documentRows::dateText(to));
    if (!q.exec())
        return csv.bytes();
    while (q.next()) {
        csv.text(q.value(0).toString())
            .text(q.value(1).toString())
            .text(q.value(2).toString())
            .text(q.value(3).toString())
            .number(amount(q.value(4).toLongLong()))
            .text(q.value(5).toString())
            .text(q.value(6).toString());
        csv.endRecord();
    }
    return csv.bytes();
}

QList<TaxSummary> AccountingExports::taxSummary(const QDate& from, const QDate& to,
                                                const QString& shopCurrency) const
{
    QList<TaxSummary> summaries{TaxSummary{shopCurrency, from, to, 0, {}, {}, {}, {}}};
    if (m_database.access() == RecordsAccess::Unavailable)
        return summaries;
    // Finds the summary of a currency or appends a new one. The reference is good only until the
    // next append, which may move the list's contents, so each loop below uses it up within one
    // pass.
    auto summaryFor = [&](const QString& currency) -> TaxSummary& {
        for (TaxSummary& s : summaries) {
            if (s.currencyCode == currency)
                return s;
        }
        summaries.append(TaxSummary{currency, from, to, 0, {}, {}, {}, {}});
        return summaries.last();
    };
    // Shared by both queries so that the totals and the rates cover the same invoices. It holds
    // two placeholders, from and then to, which each query has to bind itself.
    const QString inRange =
        QStringLiteral("d.kind = 'invoice' AND d.voided_at IS NULL AND d.invoice_date >= ? AND "
                       "d.invoice_date <= ?");

    QSqlQuery totals(m_database.connection());
    totals.prepare(QStringLiteral("SELECT d.currency, count(*), sum(d.net_minor), "
                                  "sum(d.tax_minor), sum(d.total_minor) FROM documents d WHERE ") +
                   inRange + QStringLiteral(" GROUP BY d.currency ORDER BY d.currency"));
    totals.addBindValue(documentRows::dateText(from));
    totals.addBindValue(documentRows::dateText(to));
    if (totals.exec()) {
        while (totals.next()) {
            TaxSummary& s = summaryFor(totals.value(0).toString());
            s.documentCount = totals.value(1).toInt();
            s.net = Money::ofMinor(totals.value(2).toLongLong());
            s.tax = Money::ofMinor(totals.value(3).toLongLong());
            s.gross = Money::ofMinor(totals.value(4).toLongLong());
        }
    }

    // One row per currency, label and percent, so two labels at the same rate stay apart. The
    // appended rates keep the order of the query, highest percent first.
    QSqlQuery rates(m_database.connection());
    rates.prepare(QStringLiteral("SELECT d.currency, t.label, t.percent, sum(t.taxable_minor), "
                                 "sum(t.tax_minor) FROM document_taxes t JOIN documents d ON "
                                 "d.id = t.document_id WHERE ") +
                  inRange +
                  QStringLiteral(" GROUP BY d.currency, t.label, t.percent ORDER BY d.currency, "
                                 "t.percent DESC, t.label"));
    rates.addBindValue(documentRows::dateText(from));
    rates.addBindValue(documentRows::dateText(to));
    if (rates.exec()) {
        while (rates.next()) {
            summaryFor(rates.value(0).toString())
                .rates.append(TaxRateTotal{rates.value(1).toString(), rates.value(2).toDouble(),
                                           Money::ofMinor(rates.value(3).toLongLong()),
                                           Money::ofMinor(rates.value(4).toLongLong())});
        }
    }
    return summaries;
}

} // namespace torv
