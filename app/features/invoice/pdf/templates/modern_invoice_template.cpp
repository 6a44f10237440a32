/*
 * Lays out an invoice under a band filled with the accent colour, with the same accent on the
 * party headings and the table header. build returns band, parties, a gap, items and closing in
 * that order, and each helper makes its block from the context alone, so they share no other
 * state. Text on the accent fill is white and the rest uses other palette colours, so moving a
 * line between the band and the body means changing its style too. The footer band is made
 * separately by furniture, from the same side padding.
 */
#include "modern_invoice_template.h"

#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/layout/pdf_table.h"
#include "features/invoice/pdf/pdf_kit.h"
#include "features/invoice/pdf/templates/invoice_item_columns.h"
#include "features/invoice/pdf/templates/invoice_layout_parts.h"
#include "features/invoice/pdf/templates/invoice_notes.h"
#include "features/invoice/pdf/templates/invoice_page_furniture.h"
#include "features/invoice/pdf/templates/invoice_palette.h"
#include "features/invoice/pdf/templates/invoice_totals_rows.h"

namespace torv {

using namespace pdf;
namespace palette = invoice_palette;
using invoice_text::isBlank;

namespace {

constexpr const char* kDatePattern = "MMM d, yyyy";

BlockPtr headerBand(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    const ShopProfile& shop = ctx.shop();
    const PdfTextStyle small = PdfKit::text(ctx, 8.5, false, palette::white);

    std::vector<BlockPtr> left;
    if (ctx.hasLogo()) {
        left.push_back(image(*ctx.logo(), 40));
        left.push_back(vspace(8));
    }
    if (config.showBusinessInfo) {
        // An empty name is replaced by a space, so the name line is laid out with text in it. The
        // test is isEmpty, not isBlank: a name of spaces passes through unchanged.
        const QString name = shop.businessName.isEmpty() ? QStringLiteral(" ") : shop.businessName;
        left.push_back(wholeWords(name, PdfKit::text(ctx, 16, true, palette::white)));
        if (!isBlank(shop.address))
            left.push_back(wholeWords(shop.address, small));
        // Blank parts are left out with their separator: a phone without an email prints alone,
        // and with neither the string is empty and no line is added.
        const QString contact =
            invoice_text::joinNonBlank({shop.phone, shop.email}, QStringLiteral("  •  "));
        if (!contact.isEmpty())
            left.push_back(wholeWords(contact, small));
        for (const QString& line : shopIdentityLines(shop))
            left.push_back(wholeWords(line, small));
    }

    std::vector<BlockPtr> right{fitLine(
        config.invoiceTitle, PdfKit::text(ctx, 22, true, palette::white), TextAlign::Right)};
    if (config.showInvoiceNumber)
        right.push_back(fitLine(invoice.invoiceNumber, PdfKit::text(ctx, 10, false, palette::white),
                                TextAlign::Right));
    if (const QString ref = invoiceReferenceText(invoice, QStringLiteral("Ref: ")); !ref.isEmpty())
        right.push_back(fitLine(ref, small, TextAlign::Right));
    if (config.showDates) {
        right.push_back(vspace(4));
        right.push_back(wholeWords(
            QStringLiteral("Date: ") +
                invoice_text::formatDate(invoice.invoiceDate, QLatin1String(kDatePattern)),
            small, TextAlign::Right));
        if (invoice.dueDate)
            right.push_back(wholeWords(
                QStringLiteral("Due: ") +
                    invoice_text::formatDate(*invoice.dueDate, QLatin1String(kDatePattern)),
                small, TextAlign::Right));
    }

    // On narrow paper the band keeps its colour but gives up most of its padding, and the
    // title block goes below the shop.
    BoxStyle band;
    band.fill = ctx.accent();
    const double side = ctx.sidePadding(26);
    // Vertical padding does not come from sidePadding, so it is cut here by hand, from 22 to 10 on
    // narrow paper.
    const double vertical = ctx.isNarrow() ? 10 : 22;
    band.padding = EdgeInsets{side, vertical, side, vertical};
    return box(band, headerRow(column(std::move(left)), column(std::move(right), CrossAxis::End)));
}

// The heading is used as given, so callers pass it in capitals, and it prints even if no line
// follows. Blank lines are skipped.
BlockPtr partyBlock(const InvoicePdfContext& ctx, const QString& heading, const QStringList& lines)
{
    std::vector<BlockPtr> children{wholeWords(heading, PdfKit::text(ctx, 8, true, ctx.accent())),
                                   vspace(3)};
    const PdfTextStyle lineStyle = PdfKit::text(ctx, 9.5, false, palette::body);
    for (const QString& line : lines) {
        if (!isBlank(line))
            children.push_back(wholeWords(line, lineStyle));
    }
    return column(std::move(children));
}

BlockPtr partiesRow(const InvoicePdfContext& ctx)
{
    const Invoice& invoice = ctx.invoice();
    std::vector<BlockPtr> blocks;
    if (ctx.printsCustomer()) {
        const ContactInfo& c = invoice.customer;
        blocks.push_back(
            partyBlock(ctx, QStringLiteral("BILL TO"), {c.name, c.address, c.phone, c.email}));
    }
    if (ctx.printsDevice()) {
        const DeviceInfo& d = invoice.device;
        // The joined name may be blank and is left for partyBlock to drop. The lines below need
        // their own tests, since a prefix such as Issue would make a blank value look filled.
        QStringList lines{invoice_text::joinNonBlank({d.brand, d.model}, QStringLiteral(" "))};
        if (!isBlank(d.imei))
            lines << QStringLiteral("IMEI/SN: ") + d.imei;
        if (!isBlank(d.problem))
            lines << QStringLiteral("Issue: ") + d.problem;
        if (!isBlank(d.technician))
            lines << QStringLiteral("Tech: ") + d.technician;
        blocks.push_back(partyBlock(ctx, QStringLiteral("DEVICE"), lines));
    }
    // Returning an empty block keeps the list in build the same length; the gap of 16 after it
    // still parts the band from the table.
    if (blocks.empty())
        return empty();
    // A single block takes the full width; two share it, or stack when the paper is narrow.
    const double side = ctx.sidePadding(26);
    return padding(EdgeInsets{side, 18, side, 0}, rowOrStack(std::move(blocks), 130, 16, 10));
}

BlockPtr itemsTable(const InvoicePdfContext& ctx)
{
    const std::vector<InvoiceItemColumn> columns = invoiceItemColumns(ctx.config());
    const PdfTextStyle headingStyle = PdfKit::text(ctx, 8.5, true, palette::white);
    const PdfTextStyle cellStyle = PdfKit::text(ctx, 9.5, false, palette::body);
    const PdfTextStyle totalStyle = PdfKit::text(ctx, 9.5, true, palette::body);
    TableStyle style;
    style.cellPadding = EdgeInsets::all(6);
    style.headerFill = ctx.accent();
    style.rowFills = {palette::white, palette::stripe};
    // headingStyle is white and meant for the header fill, so this call gets its own style in a
    // colour that shows on the white rows. It works on style in place and must come before
    // table().
    fitInvoiceItemColumns(style, columns, PdfKit::text(ctx, 7.5, true, palette::secondary));
    const double side = ctx.sidePadding(26);
    return padding(EdgeInsets{side, 0, side, 0},
                   table(invoiceItemFlex(columns, 4, 1.2),
                         invoiceItemHeadings(columns, headingStyle),
                         invoiceItemRows(ctx, columns, cellStyle, totalStyle), style));
}

BlockPtr closing(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    std::vector<BlockPtr> children{
        invoiceTotalsBox(ctx, QStringLiteral("TOTAL"), QStringLiteral("Balance due"), 220)};
    size_t lastGroup = 0; // where the last group before the tail starts
    const QString method = invoice_text::paymentMethodLabel(invoice);
    if (config.showPaymentInfo && invoice.paymentMethod) {
        // Taken before the gap is pushed, so the gap belongs to the group. With a payment method
        // and two notes, the totals are at 0, this group at 1, the gap before the notes at 3, and
        // the notes start at 4 and 7.
        lastGroup = children.size();
        children.push_back(vspace(10));
        children.push_back(wholeWords(QStringLiteral("Payment method: ") + method,
                                      PdfKit::text(ctx, 9, false, palette::secondary)));
    }
    const std::vector<InvoiceNote> notes = invoiceShownNotes(ctx);
    if (!notes.empty())
        children.push_back(vspace(14));
    // lastGroup moves on with each note, so at the end it points to the label of the last one, and
    // that label and its text are in the group the tail is tied to.
    for (const InvoiceNote& n : notes) {
        lastGroup = children.size();
        children.push_back(wholeWords(n.label, PdfKit::text(ctx, 8, true, palette::secondary)));
        children.push_back(wholeWords(n.text, PdfKit::text(ctx, 9, false, palette::note)));
        children.push_back(vspace(6));
    }
    std::vector<BlockPtr> tail{PdfKit::signaturesRow(ctx)};
    if (config.showQrCode) {
        tail.push_back(vspace(14));
        tail.push_back(PdfKit::qrBlock(ctx));
    }
    if (config.showFooter && !isBlank(config.footerText)) {
        tail.push_back(vspace(18));
        tail.push_back(PdfKit::divider());
        tail.push_back(vspace(6));
        tail.push_back(
            align(TextAlign::Center,
                  wholeWords(config.footerText, PdfKit::text(ctx, 8.5, false, palette::muted),
                             TextAlign::Center)));
    }
    keepTailWithLast(children, lastGroup, std::move(tail));
    const double side = ctx.sidePadding(26);
    return padding(EdgeInsets{side, 12, side, 26}, column(std::move(children)));
}

} // namespace

pdf::PageFurniture ModernInvoiceTemplate::furniture(const InvoicePdfContext& context)
{
    // Must match the 26 used by the blocks above, or the footer would not line up with the body.
    return invoicePageFurniture(context, context.sidePadding(26));
}

std::vector<BlockPtr> ModernInvoiceTemplate::build(const InvoicePdfContext& context)
{
    return {headerBand(context), partiesRow(context), vspace(16), itemsTable(context),
            closing(context)};
}

} // namespace torv
