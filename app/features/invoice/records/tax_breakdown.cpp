/*
 * Splits an invoice's tax into rows by rate: the invoice-level row comes first when that tax is
 * on, then the valid lines, merged by addTo() in order of first appearance.
 */
#include "features/invoice/records/tax_breakdown.h"

#include <cmath>

namespace torv {
namespace {

const QString kLineTax = QStringLiteral("Line tax");

void addTo(QList<TaxRateTotal>& rows, const QString& label, double percent, Money taxable,
           Money tax)
{
    // Two 7 % lines with nets of 100 and 50 end as one row with 150 taxable.
    for (TaxRateTotal& row : rows) {
        if (row.label == label && row.percent == percent) {
            row.taxable = row.taxable + taxable;
            row.tax = row.tax + tax;
            return;
        }
    }
    rows.append(TaxRateTotal{label, percent, taxable, tax});
}

} // namespace

QList<TaxRateTotal> taxBreakdown(const Invoice& invoice)
{
    const InvoiceTotals totals = invoice.totals();
    QList<TaxRateTotal> rows;
    if (invoice.taxEnabled)
        addTo(rows, invoice.taxLabel, invoice.taxPercent, totals.afterDiscount,
              totals.invoiceTaxAmount);
    for (const InvoiceLineItem& line : invoice.validItems()) {
        // NaN never equals itself, so unchanged it would give each such line its own row.
        const double percent = std::isfinite(line.taxPercent) ? line.taxPercent : 0;
        if (percent == 0 && invoice.taxEnabled)
            continue; // its net is in the invoice-level row already
        addTo(rows, kLineTax, percent, line.lineNet(), line.lineTaxAmount());
    }
    return rows;
}

} // namespace torv
