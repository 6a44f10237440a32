#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_block.h"
#include "features/invoice/pdf/layout/pdf_page_flow.h"

#include <vector>

namespace torv {

// "Modern": an accent header band and a clear hierarchy; the default layout.
class ModernInvoiceTemplate {
public:
    static std::vector<pdf::BlockPtr> build(const InvoicePdfContext& context);
    // The band with the invoice number and page number at the foot of every page.
    static pdf::PageFurniture furniture(const InvoicePdfContext& context);
};

} // namespace torv
