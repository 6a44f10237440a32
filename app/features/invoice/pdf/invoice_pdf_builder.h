#pragma once

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_template_config.h"
#include "features/invoice/models/shop_profile.h"
#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_document.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

namespace torv {

// Turns one invoice into a PDF document with the template the invoice names, on the
// paper of the template configuration. The live preview, printing, saving and the
// template customizer all render through here.
class InvoicePdfBuilder {
public:
    // The PDF bytes. A missing logo is left out, unknown templates render as modern, fonts
    // that cannot be loaded fall back to the standard font. Empty only when the paper's margin
    // is refused (PaperSizeConfig::marginProblem).
    static QByteArray build(const InvoiceTemplateConfig& config, const Invoice& invoice,
                            const ShopProfile& shop);
    // The same document laid out into pages, before it is written.
    static pdf::PdfLayout layout(const InvoiceTemplateConfig& config, const Invoice& invoice,
                                 const ShopProfile& shop);
    static pdf::PdfLayout layout(const InvoicePdfContext& context);

    // The template's blocks for a context.
    static std::vector<pdf::BlockPtr> templateBlocks(const InvoicePdfContext& context);
    // What the template prints on every page besides its blocks (the page band).
    static pdf::PageFurniture templateFurniture(const InvoicePdfContext& context);
    // The page format of the configured paper; thermal rolls get the estimated height.
    static pdf::PdfPageFormat pageFormat(const InvoiceTemplateConfig& config,
                                         const Invoice& invoice, const ShopProfile& shop = {});
    // Millimetres of roll a receipt needs, before the page format clamps it.
    static double estimateThermalHeightMm(const Invoice& invoice,
                                          const InvoiceTemplateConfig& config,
                                          const ShopProfile& shop = {});
    // The logo image, or nothing when the path is absent, blank, not a regular file, above
    // 32 MiB or not an image.
    static std::optional<QImage> loadLogo(const std::optional<QString>& path);
};

} // namespace torv
