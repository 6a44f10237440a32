/*
 * Lays out an invoice as one narrow column of blocks, with type sizes and spacing set here and the
 * content taken from the InvoicePdfContext. build() puts three blocks in print order: the heading,
 * the items and the closing part. The small helpers decide how a label and its amount share the
 * width, and which texts stay on one line and which wrap. Nothing is kept between calls: the
 * blocks come from the context alone.
 */
#include "thermal_invoice_template.h"

#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/pdf_kit.h"
#include "features/invoice/pdf/templates/invoice_layout_parts.h"
#include "features/invoice/pdf/templates/invoice_notes.h"
#include "features/invoice/pdf/templates/invoice_page_furniture.h"
#include "features/invoice/pdf/templates/invoice_palette.h"
#include "features/invoice/pdf/templates/invoice_totals_rows.h"

#include <algorithm>
#include <cmath>

namespace torv {

using namespace pdf;
namespace palette = invoice_palette;
using invoice_text::isBlank;

namespace {

constexpr const char* kDateTimePattern = "MM/dd/yy HH:mm";

// Receipt styles: the monospace font, its bold variant in the bold font.
PdfTextStyle receipt(const InvoicePdfContext& ctx, double size, bool bold = false,
                     const QColor& color = Qt::black)
{
    const InvoiceFonts& fonts = ctx.fonts();
    // A missing bold font falls back to the mono font, and a missing mono font to the regular one.
    // The steps do not chain: with neither bold nor mono present, a bold style passes an empty
    // font on to PdfKit::text().
    std::optional<QFont> font =
        bold ? (fonts.bold ? fonts.bold : fonts.mono) : (fonts.mono ? fonts.mono : fonts.regular);
    return PdfKit::text(ctx, size, bold, color, false, font);
}

double paperWidthMm(const PaperSizeConfig& paper)
{
    // A custom width is passed on as entered, with no lower or upper limit here;
    // thermalSeparatorLength() does the limiting.
    switch (paper.kind) {
    case PaperPresetKind::A4: return 210;
    case PaperPresetKind::A5: return 148;
    case PaperPresetKind::Letter: return 215.9;
    case PaperPresetKind::Thermal80: return 80;
    case PaperPresetKind::Thermal58: return 58;
    case PaperPresetKind::Custom: return paper.customWidthMm;
    }
    // Reached only when kind holds none of the listed values; such paper counts as an 80 mm roll.
    return 80;
}

BlockPtr separator(const InvoicePdfContext& ctx)
{
    const int count = thermalSeparatorLength(ctx.config().paper);
    // Set smaller rather than run past the edge of paper narrower than its dashes.
    return padding(EdgeInsets{0, 3, 0, 3},
                   fitLine(QString(count, u'-'), receipt(ctx, 7, false, palette::light)));
}

// A label at the left and an amount at the right; the amount below the label when the two do
// not fit side by side on the roll.
BlockPtr amountLine(BlockPtr left, BlockPtr amount)
{
    return besideOrBelow(std::move(left), std::move(amount), 6);
}

// A number (the invoice number, a date) is set on one line that never breaks; other values wrap.
BlockPtr keyValue(const InvoicePdfContext& ctx, const QString& key, const QString& value,
                  bool number = false)
{
    // A blank value gives an empty block, so callers can add a row without testing its value first
    // and no label is printed alone.
    if (isBlank(value))
        return empty();
    const PdfTextStyle valueStyle = receipt(ctx, 7.5, true);
    BlockPtr shown = number ? fitLine(value, valueStyle, TextAlign::Right)
                            : wholeWords(value, valueStyle, TextAlign::Right);
    return padding(EdgeInsets{0, 1, 0, 1},
                   amountLine(textLine(key, receipt(ctx, 7.5)), std::move(shown)));
}

BlockPtr centred(const QString& line, const PdfTextStyle& style)
{
    return wholeWords(line, style, TextAlign::Center);
}

BlockPtr totalsRow(const InvoicePdfContext& ctx, const QString& label, const QString& amount,
                   double size = 7.5, bool bold = false)
{
    const PdfTextStyle style = receipt(ctx, size, bold);
    return padding(EdgeInsets{0, 1, 0, 1},
                   amountLine(wholeWords(label, style), fitLine(amount, style, TextAlign::Right)));
}

BlockPtr head(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    const ShopProfile& shop = ctx.shop();
    std::vector<BlockPtr> children;
    if (ctx.hasLogo()) {
        children.push_back(
            align(TextAlign::Center, image(*ctx.logo(), 32, pdf::ImageColors::Grey)));
        children.push_back(vspace(6));
    }
    if (config.showBusinessInfo) {
        children.push_back(centred(shop.businessName, receipt(ctx, 10, true)));
        if (!isBlank(shop.address))
            children.push_back(centred(shop.address, receipt(ctx, 7.5)));
        if (!isBlank(shop.phone))
            children.push_back(centred(shop.phone, receipt(ctx, 7.5)));
        for (const QString& line : shopIdentityLines(shop))
            children.push_back(centred(line, receipt(ctx, 7.5)));
    }
    children.push_back(vspace(6));
    children.push_back(align(TextAlign::Center, fitLine(config.invoiceTitle, receipt(ctx, 11, true),
                                                        TextAlign::Center)));
    children.push_back(vspace(4));
    children.push_back(separator(ctx));
    if (config.showInvoiceNumber)
        children.push_back(keyValue(ctx, QStringLiteral("No."), invoice.invoiceNumber, true));
    children.push_back(
        keyValue(ctx, QStringLiteral("Ref."), invoice.referenceNumber.trimmed(), true));
    if (config.showDates)
        children.push_back(keyValue(
            ctx, QStringLiteral("Date"),
            invoice_text::formatDate(invoice.invoiceDate, QLatin1String(kDateTimePattern)), true));
    if (config.showCustomerFields) {
        children.push_back(keyValue(ctx, QStringLiteral("Customer"), invoice.customer.name));
        children.push_back(keyValue(ctx, QStringLiteral("Phone"), invoice.customer.phone));
    }
    // The device part brings its own separator on top and leaves the one below to the end of
    // head(), so a receipt without a device shows one line there and not two in a row.
    if (ctx.printsDevice()) {
        const DeviceInfo& d = invoice.device;
        children.push_back(separator(ctx));
        children.push_back(
            keyValue(ctx, QStringLiteral("Device"),
                     invoice_text::joinNonBlank({d.brand, d.model}, QStringLiteral(" "))));
        children.push_back(keyValue(ctx, QStringLiteral("IMEI"), d.imei));
        children.push_back(keyValue(ctx, QStringLiteral("Issue"), d.problem));
    }
    children.push_back(separator(ctx));
    // The two 8s recur in items() and closing(), so the three blocks line up at the sides. Only
    // head() has the 10 in second place and only closing() has it in fourth, which puts the extra
    // space at the outer ends of the receipt.
    return padding(EdgeInsets{8, 10, 8, 0}, column(std::move(children), CrossAxis::Stretch));
}

BlockPtr items(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    std::vector<BlockPtr> children;
    for (const InvoiceLineItem& item : ctx.validItems()) {
        children.push_back(vspace(3));
        // One item is one piece: its amounts never start a page without its description.
        const BlockPtr description = wholeWords(item.description, receipt(ctx, 8, true));
        std::vector<BlockPtr> lines{amountLine(
            fitLine(invoice_text::quantityText(item.quantity) + QStringLiteral(" x ") +
                        ctx.money(item.unitPrice),
                    receipt(ctx, 7.5)),
            fitLine(ctx.money(item.lineTotal()), receipt(ctx, 8, true), TextAlign::Right))};
        // The test is on the kind of discount and not on its amount, so a discount that comes to
        // zero is still printed. The minus sign is fixed text in front of the amount.
        if (config.showLineDiscountColumn && item.discountKind != DiscountKind::None)
            lines.push_back(
                fitLine(QStringLiteral("  Disc: -") + ctx.money(item.lineDiscountAmount()),
                        receipt(ctx, 7)));
        if (config.showLineTaxColumn && item.taxPercent > 0)
            lines.push_back(fitLine(QStringLiteral("  Tax: ") + ctx.money(item.lineTaxAmount()),
                                    receipt(ctx, 7)));
        // size() is evaluated before the choice, and lines is moved from only in the branch that
        // builds a column, so the move cannot affect the reading of lines.front().
        children.push_back(withTail(
            description,
            lines.size() == 1 ? lines.front() : column(std::move(lines), CrossAxis::Stretch)));
    }
    return padding(EdgeInsets{8, 0, 8, 0}, column(std::move(children), CrossAxis::Stretch));
}

BlockPtr signatureSpace(const InvoicePdfContext& ctx, const QString& caption)
{
    // An empty box with only its bottom edge drawn: the height leaves room for writing, and the
    // edge is the line to sign on.
    BoxStyle line;
    line.height = 20;
    line.borderColor = Qt::black;
    line.borderWidth = 0.75;
    line.bottomBorderOnly = true;
    return column({box(line), wholeWords(caption, receipt(ctx, 7))}, CrossAxis::Stretch);
}

// Collects three groups in order: the totals, the notes, and a tail of signatures, QR code and
// footer. The tail is gathered in a list of its own because it is joined to the last of the other
// groups only at the end.
BlockPtr closing(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    // The totals are one piece from the separator to the payment status.
    std::vector<BlockPtr> totals{separator(ctx)};
    for (const InvoiceAmountRow& r : invoiceAmountRows(ctx, QStringLiteral("Additional")))
        totals.push_back(totalsRow(ctx, r.label, r.value));
    totals.push_back(
        totalsRow(ctx, QStringLiteral("TOTAL"), ctx.money(ctx.totals().total), 10, true));
    // Balance and payment method sit inside this test, so showBalance has no effect when payment
    // details are off. TOTAL above and the payment status below are printed whatever the settings.
    if (config.showPaymentInfo) {
        totals.push_back(totalsRow(ctx, QStringLiteral("Paid"), ctx.money(invoice.amountPaid)));
        if (config.showBalance)
            totals.push_back(totalsRow(ctx, QStringLiteral("Balance"),
                                       ctx.money(ctx.totals().remainingBalance), 7.5, true));
        if (invoice.paymentMethod)
            totals.push_back(keyValue(ctx, QStringLiteral("Paid via"),
                                      invoice_text::paymentMethodLabel(invoice)));
    }
    totals.push_back(vspace(4));
    totals.push_back(centred(invoice_text::paymentStatusLabel(ctx.totals().paymentStatus).toUpper(),
                             receipt(ctx, 8.5, true)));
    std::vector<BlockPtr> children{keepTogether(column(std::move(totals), CrossAxis::Stretch))};
    // Index in children of the group the tail will be attached to; 0 is the totals block, which
    // serves when there are no notes.
    size_t lastGroup = 0;

    const std::vector<InvoiceNote> notes = invoiceShownNotes(ctx);
    if (!notes.empty())
        children.push_back(vspace(6));
    for (const InvoiceNote& n : notes) {
        // Taken before the push, so it points at the note's text and not at the gap after it. With
        // two notes children holds totals 0, gap 1, note 2, gap 3, note 4, gap 5, and lastGroup
        // ends at 4.
        lastGroup = children.size();
        children.push_back(centred(n.text, receipt(ctx, 7)));
        children.push_back(vspace(3));
    }
    std::vector<BlockPtr> tail;
    if (config.showSignatures &&
        (invoice.showCustomerSignature || invoice.showTechnicianSignature)) {
        tail.push_back(vspace(14));
        if (invoice.showCustomerSignature) {
            tail.push_back(signatureSpace(ctx, QStringLiteral("Customer Signature")));
            tail.push_back(vspace(8));
        }
        if (invoice.showTechnicianSignature)
            tail.push_back(signatureSpace(ctx, QStringLiteral("Technician Signature")));
    }
    if (config.showQrCode) {
        tail.push_back(vspace(10));
        tail.push_back(align(TextAlign::Center, PdfKit::qrBlock(ctx, 46)));
    }
    if (config.showFooter && !isBlank(config.footerText)) {
        tail.push_back(vspace(8));
        tail.push_back(centred(config.footerText, receipt(ctx, 7.5)));
    }
    // Must run before children is moved into the column on the next line. The tail is empty when
    // signatures, QR code and footer are all left out.
    keepTailWithLast(children, lastGroup, std::move(tail));
    return padding(EdgeInsets{8, 0, 8, 10}, column(std::move(children), CrossAxis::Stretch));
}

} // namespace

int thermalSeparatorLength(const PaperSizeConfig& paper)
{
    // The quotient is clamped first and then rounded, so the result never leaves 24 to 60. A
    // custom width of 40 mm gives 22.2 and is raised to 24; A5 gives 82.2 and is cut to 60; 80 mm
    // gives 44.4 and rounds to 44.
    return int(std::lround(std::clamp(paperWidthMm(paper) / 1.8, 24.0, 60.0)));
}

// A receipt the roll cannot hold in one piece is numbered like an invoice.
pdf::PageFurniture ThermalInvoiceTemplate::furniture(const InvoicePdfContext& context)
{
    return invoicePageFurniture(context, 8);
}

// head() ends with a separator and closing() starts with one, so the items are ruled off on both
// sides though items() draws no line itself.
std::vector<BlockPtr> ThermalInvoiceTemplate::build(const InvoicePdfContext& context)
{
    return {head(context), items(context), closing(context)};
}

} // namespace torv
