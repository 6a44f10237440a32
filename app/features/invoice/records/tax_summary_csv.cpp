/*
 * Writes a header and then, for each summary, its rate rows followed by one total row. Each record
 * fills the same nine columns in header order; a column that does not apply gets an empty string,
 * so that the later ones stay in place.
 */
#include "features/invoice/records/tax_summary_csv.h"

#include "features/invoice/records/csv_writer.h"

namespace torv {

QByteArray taxSummaryCsv(const QList<TaxSummary>& summaries)
{
    CsvWriter csv;
    csv.record({QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("currency"),
                QStringLiteral("row"), QStringLiteral("rate_percent"), QStringLiteral("invoices"),
                QStringLiteral("net"), QStringLiteral("tax"), QStringLiteral("gross")});
    for (const TaxSummary& s : summaries) {
        const QString from = s.from.toString(Qt::ISODate);
        const QString to = s.to.toString(Qt::ISODate);
        for (const TaxRateTotal& rate : s.rates) {
            csv.text(from).text(to).text(s.currencyCode).text(rate.label);
            // Six significant digits without trailing zeros: 7.0 is written as 7, and 8.25 stays
            // 8.25.
            csv.number(QString::number(rate.percent, 'g', 6)).number(QString());
            csv.number(rate.taxable.toString()).number(rate.tax.toString()).number(QString());
            csv.endRecord();
        }
        csv.text(from).text(to).text(s.currencyCode).text(QStringLiteral("Total"));
        csv.number(QString()).number(QString::number(s.documentCount));
        csv.number(s.net.toString()).number(s.tax.toString()).number(s.gross.toString());
        csv.endRecord();
    }
    return csv.bytes();
}

} // namespace torv
