#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_page_flow.h"

namespace torv {

// The band at the foot of every page of an invoice that runs over more than one: the invoice
// number (when the configuration shows it) at the left and "Page n of N" at the right, inset
// by the template's side padding. A customer who gets page 3 alone can still tell which
// invoice it belongs to; an invoice on one page has its number in its header already.
pdf::PageFurniture invoicePageFurniture(const InvoicePdfContext& context, double sidePadding);

// "Page 2 of 7".
QString invoicePageLabel(int page, int count);

} // namespace torv
