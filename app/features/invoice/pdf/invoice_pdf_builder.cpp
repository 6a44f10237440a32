/*
 * Turns an invoice, its template settings and the shop's profile into PDF bytes. build calls the
 * layout overload that gathers fonts and logo into a context. The other overload works out the
 * page format, checks the margins, and asks the template chosen by the invoice's id for its blocks
 * and furniture. pdf::layoutPages then places them and pdf::writePdf produces the bytes. On
 * thermal paper the page format also depends on a height estimated from the invoice's content.
 */
#include "invoice_pdf_builder.h"

#include "features/invoice/models/invoice_template.h"
#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/layout/pdf_image_encoding.h"
#include "features/invoice/pdf/regular_file.h"
#include "features/invoice/pdf/templates/compact_invoice_template.h"
#include "features/invoice/pdf/templates/invoice_layout_parts.h"
#include "features/invoice/pdf/templates/minimal_invoice_template.h"
#include "features/invoice/pdf/templates/modern_invoice_template.h"
#include "features/invoice/pdf/templates/repair_shop_invoice_template.h"
#include "features/invoice/pdf/templates/thermal_invoice_template.h"

#include <QFileInfo>

namespace torv {

using invoice_text::isBlank;

namespace {

constexpr qint64 kMaxLogoBytes = 32 * 1024 * 1024;

} // namespace

// Each failure gives nothing instead of an error: a path that is unset or blank, a missing or
// unreadable file, or bytes that are no image. layout then passes on an empty logo and the build
// continues.
std::optional<QImage> InvoicePdfBuilder::loadLogo(const std::optional<QString>& path)
{
    if (!path || isBlank(*path))
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    // Only a regular file of a sane size: a logo path that names a device or a pipe must
    // not hang or exhaust a build.
    const std::optional<QByteArray> bytes =
        readRegularFile(*path, kMaxLogoBytes, QStringLiteral("logo"));
    if (!bytes)
        return std::nullopt;
    // The format is detected from the bytes, not the file name, so a JPEG named logo.png still
    // loads.
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return std::nullopt;
    // So that a JPEG logo is embedded as the JPEG it is (see PdfImageSources).
    pdf::PdfImageSources::remember(image, *bytes);
    return image;
}

double InvoicePdfBuilder::estimateThermalHeightMm(const Invoice& invoice,
                                                  const InvoiceTemplateConfig& config,
                                                  const ShopProfile& shop)
{
    double mm = config.showLogo ? 44 : 26;
    if (config.showBusinessInfo)
        mm += 16;
    // The shop's tax and registration numbers and the reference, a line each.
    if (config.showBusinessInfo)
        mm += 4 * double(shopIdentityLines(shop).size());
    // No config switch is asked here; the text alone decides.
    if (!isBlank(invoice.referenceNumber))
        mm += 4;
    if (config.showInvoiceNumber)
        mm += 5;
    if (config.showDates)
        mm += 5;
    // Sections with data of their own need both the switch and the data, so one that is on but
    // empty adds no height.
    if (config.showCustomerFields && !invoice.customer.isEmpty())
        mm += 10;
    if (invoice.showDeviceSection && config.showDeviceSection && !invoice.device.isEmpty())
        mm += 20;
    // Every invoice gets 54 mm here plus 11 for each valid item, so three items add 87.
    mm += 6 + 11.0 * double(invoice.validItems().size()) + 8 + 30 + 10;
    if (config.showNotes && !isBlank(invoice.customerNote))
        mm += 10;
    if (config.showWarranty && !isBlank(invoice.warrantyText))
        mm += 10;
    if (config.showTerms && !isBlank(invoice.termsText))
        mm += 10;
    // One signature or both add the same 28 mm.
    if (config.showSignatures && (invoice.showCustomerSignature || invoice.showTechnicianSignature))
        mm += 28;
    if (config.showQrCode)
        mm += 30;
    if (config.showFooter && !isBlank(config.footerText))
        mm += 10;
    return mm;
}

pdf::PdfPageFormat InvoicePdfBuilder::pageFormat(const InvoiceTemplateConfig& config,
                                                 const Invoice& invoice, const ShopProfile& shop)
{
    // Stays empty for paper other than the two thermal presets, whose format then does not depend
    // on the content.
    std::optional<double> estimate;
    if (config.paper.kind == PaperPresetKind::Thermal80 ||
        config.paper.kind == PaperPresetKind::Thermal58)
        estimate = estimateThermalHeightMm(invoice, config, shop);
    const PdfPageFormat f = config.paper.toPdfPageFormat(estimate);
    // Filled by position from one page format type into another: width, height, then left, top,
    // right, bottom. Two swapped margins would still compile.
    return {f.width, f.height, f.marginLeft, f.marginTop, f.marginRight, f.marginBottom};
}

std::vector<pdf::BlockPtr> InvoicePdfBuilder::templateBlocks(const InvoicePdfContext& context)
{
    // Without a default case, a compiler that warns about unhandled enum values points out a new
    // template missing here. The return after the switch covers a value outside the enum.
    switch (InvoiceTemplateMeta::fromId(context.invoice().templateId)) {
    case InvoiceTemplateId::Modern: return ModernInvoiceTemplate::build(context);
    case InvoiceTemplateId::Minimal: return MinimalInvoiceTemplate::build(context);
    case InvoiceTemplateId::Compact: return CompactInvoiceTemplate::build(context);
    case InvoiceTemplateId::RepairShop: return RepairShopInvoiceTemplate::build(context);
    case InvoiceTemplateId::Thermal: return ThermalInvoiceTemplate::build(context);
    }
    return ModernInvoiceTemplate::build(context);
}

pdf::PageFurniture InvoicePdfBuilder::templateFurniture(const InvoicePdfContext& context)
{
    // Must pair each id with the same template as templateBlocks, or one template's pages would
    // carry another's furniture.
    switch (InvoiceTemplateMeta::fromId(context.invoice().templateId)) {
    case InvoiceTemplateId::Modern: return ModernInvoiceTemplate::furniture(context);
    case InvoiceTemplateId::Minimal: return MinimalInvoiceTemplate::furniture(context);
    case InvoiceTemplateId::Compact: return CompactInvoiceTemplate::furniture(context);
    case InvoiceTemplateId::RepairShop: return RepairShopInvoiceTemplate::furniture(context);
    case InvoiceTemplateId::Thermal: return ThermalInvoiceTemplate::furniture(context);
    }
    return ModernInvoiceTemplate::furniture(context);
}

pdf::PdfLayout InvoicePdfBuilder::layout(const InvoicePdfContext& context)
{
    const pdf::PdfPageFormat format =
        pageFormat(context.config(), context.invoice(), context.shop());
    // A margin the customizer and the render command refuse is refused here too, so that no
    // path prints an invoice with its amounts cut off.
    if (!context.config().paper.marginProblem().isEmpty()) {
        // Only the format is set, and no template is asked for blocks.
        pdf::PdfLayout refused;
        refused.format = format;
        return refused;
    }
    return pdf::layoutPages(format, templateBlocks(context), templateFurniture(context));
}

pdf::PdfLayout InvoicePdfBuilder::layout(const InvoiceTemplateConfig& config,
                                         const Invoice& invoice, const ShopProfile& shop)
{
    // This may run on the preview's worker thread. The set is a function-local static, so
    // concurrent first calls still load it once, and the reference stays valid while the context
    // uses it.
    const InvoiceFonts& fonts = InvoiceFonts::ensureLoaded();
    // With the logo switched off, the file is not even opened.
    std::optional<QImage> logo = config.showLogo ? loadLogo(shop.logoPath) : std::nullopt;
    return layout(InvoicePdfContext(invoice, config, shop, std::move(logo), fonts));
}

// Does all its work before returning, logo reading included, so a caller on the UI thread would
// block it; the live preview calls this from a worker.
QByteArray InvoicePdfBuilder::build(const InvoiceTemplateConfig& config, const Invoice& invoice,
                                    const ShopProfile& shop)
{
    return pdf::writePdf(layout(config, invoice, shop), invoice.invoiceNumber);
}

} // namespace torv
