#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_blocks.h"

#include <vector>

namespace torv {

struct InvoiceAmountRow {
    QString label;
    QString value;
};

// The amount rows above the total that every template prints under the same
// conditions: "Subtotal", "Discount" (when shown and above 0), the tax label (when shown
// and above 0) and the additional charge (when not 0).
std::vector<InvoiceAmountRow>
invoiceAmountRows(const InvoicePdfContext& context,
                  const QString& additionalLabel = QStringLiteral("Additional charge"));
// The totals column of the full-page templates at the right, `width` points wide or as wide as
// its longest amount needs (within the page), kept on one page: the amount
// rows, a rule, the total in the accent colour, the amount paid and the balance when payment
// details show, then the payment status badge.
pdf::BlockPtr invoiceTotalsBox(const InvoicePdfContext& context, const QString& totalLabel,
                               const QString& balanceLabel, double width);

} // namespace torv
