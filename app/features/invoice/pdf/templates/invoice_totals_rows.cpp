/*
 * Turns the invoice totals into label and value rows, then stacks them into the totals column. The
 * row list is separate, so a template can style the rows itself, while invoiceTotalsBox draws the
 * same rows and adds the total, the payment lines and the status badge. Amounts arrive already
 * calculated in the context; here they are just tested, formatted and put in order.
 */
#include "invoice_totals_rows.h"

#include "features/invoice/pdf/pdf_kit.h"

namespace torv {

std::vector<InvoiceAmountRow> invoiceAmountRows(const InvoicePdfContext& context,
                                                const QString& additionalLabel)
{
    const InvoiceTotals& totals = context.totals();
    const InvoiceTemplateConfig& config = context.config();
    std::vector<InvoiceAmountRow> rows{
        {QStringLiteral("Subtotal"), context.money(totals.itemsSubtotal)}};
    // Strictly above zero, so a negative discount prints no row. The minus sign is added to the
    // text, as the stored amount is positive: 5 becomes a minus followed by the formatted 5.
    if (config.showDiscount && totals.invoiceDiscountAmount > Money::zero())
        rows.push_back({QStringLiteral("Discount"),
                        QStringLiteral("-") + context.money(totals.invoiceDiscountAmount)});
    if (config.showTax && totals.taxTotal > Money::zero())
        rows.push_back({context.invoice().taxLabel, context.money(totals.taxTotal)});
    // Tested for not zero rather than above it, so a negative charge, such as a credit, still gets
    // its row.
    if (context.invoice().additionalCharge != Money::zero())
        rows.push_back({additionalLabel, context.money(context.invoice().additionalCharge)});
    return rows;
}

pdf::BlockPtr invoiceTotalsBox(const InvoicePdfContext& context, const QString& totalLabel,
                               const QString& balanceLabel, double width)
{
    using namespace pdf;
    const InvoiceTemplateConfig& config = context.config();
    const InvoiceTotals& totals = context.totals();
    std::vector<BlockPtr> rows;
    for (const InvoiceAmountRow& r : invoiceAmountRows(context))
        rows.push_back(PdfKit::totalsRow(context, r.label, r.value));
    rows.push_back(vspace(4));
    rows.push_back(PdfKit::divider());
    rows.push_back(vspace(4));
    rows.push_back(PdfKit::totalsRow(context, totalLabel, context.money(totals.total), true,
                                     context.accent(), 12.5));
    if (config.showPaymentInfo) {
        const QString paid = context.money(context.invoice().amountPaid);
        rows.push_back(PdfKit::totalsRow(context, QStringLiteral("Amount paid"), paid));
        // Nested in the payment switch: showBalance has no effect here while showPaymentInfo is
        // off.
        if (config.showBalance)
            rows.push_back(PdfKit::totalsRow(context, balanceLabel,
                                             context.money(totals.remainingBalance), true));
    }
    rows.push_back(vspace(6));
    rows.push_back(align(TextAlign::Right, PdfKit::paymentStatusBadge(context)));
    // Wider than `width` when an amount needs it, so that no amount is ever wrapped.
    return align(TextAlign::Right, atLeastWide(width, column(std::move(rows), CrossAxis::Stretch)));
}

} // namespace torv
