#include "invoice_totals_rows.h"

namespace torv {

std::vector<InvoiceAmountRow> invoiceAmountRows(const InvoicePdfContext &context, const QString &additionalLabel)
{
    const InvoiceTotals &totals = context.totals();
    const InvoiceTemplateConfig &config = context.config();
    std::vector<InvoiceAmountRow> rows{{QStringLiteral("Subtotal"), context.money(totals.itemsSubtotal)}};
    if (config.showDiscount && totals.invoiceDiscountAmount > Money::zero())
        rows.push_back({QStringLiteral("Discount"), QStringLiteral("-") + context.money(totals.invoiceDiscountAmount)});
    if (config.showTax && totals.taxTotal > Money::zero())
        rows.push_back({context.invoice().taxLabel, context.money(totals.taxTotal)});
    if (context.invoice().additionalCharge != Money::zero())
        rows.push_back({additionalLabel, context.money(context.invoice().additionalCharge)});
    return rows;
}

} // namespace torv
