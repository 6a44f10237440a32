#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_block.h"

#include <vector>

namespace torv {

// "Modern": an accent header band and a clear hierarchy; the default layout.
class ModernInvoiceTemplate {
public:
    static std::vector<pdf::BlockPtr> build(const InvoicePdfContext& context);
};

} // namespace torv
