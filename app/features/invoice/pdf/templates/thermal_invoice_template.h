#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_block.h"
#include "features/invoice/pdf/layout/pdf_page_flow.h"

#include <vector>

namespace torv {

// "Thermal": a single-column receipt for 80 mm and 58 mm roll printers.
// Dashes in a separator line: the paper width in millimetres over 1.8, within 24..60
// (44 on 80 mm rolls, 32 on 58 mm, 60 on sheets).
int thermalSeparatorLength(const PaperSizeConfig& paper);

class ThermalInvoiceTemplate {
public:
    static std::vector<pdf::BlockPtr> build(const InvoicePdfContext& context);
    static pdf::PageFurniture furniture(const InvoicePdfContext& context);
};

} // namespace torv
