/*
 * Lays out an invoice without coloured fills, using rules and space to part its sections. build
 * returns three blocks in reading order: the header with the parties, the item list, then totals,
 * notes and closing lines. Each helper reads the context and returns one padded block, gathering
 * optional lines in a vector first so that a line switched off adds nothing to the layout. Space
 * between the blocks is carried inside them, the header ending in a gap and closing starting with
 * one, so a new order means rechecking those gaps.
 */
#include "minimal_invoice_template.h"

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

// Blank lines are dropped here, so callers can pass fields unchecked and an empty phone leaves no
// hole. The label is printed even when no line follows it; whether the block appears at all is the
// caller's decision.
BlockPtr partyBlock(const InvoicePdfContext& ctx, const QString& label, const QStringList& lines)
{
    std::vector<BlockPtr> children{
        wholeWords(label.toUpper(), PdfKit::text(ctx, 7.5, true, palette::light)), vspace(3)};
    const PdfTextStyle lineStyle = PdfKit::text(ctx, 9.5);
    for (const QString& line : lines) {
        if (!isBlank(line))
            children.push_back(wholeWords(line, lineStyle));
    }
    return column(std::move(children));
}

BlockPtr header(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    const ShopProfile& shop = ctx.shop();
    const PdfTextStyle grey = PdfKit::text(ctx, 8.5, false, palette::secondary);
    const PdfTextStyle muted = PdfKit::text(ctx, 8.5, false, palette::muted);

    std::vector<BlockPtr> left;
    if (ctx.hasLogo()) {
        left.push_back(image(*ctx.logo(), 34));
        left.push_back(vspace(6));
    }
    if (config.showBusinessInfo) {
        left.push_back(wholeWords(shop.businessName, PdfKit::text(ctx, 13, true)));
        if (!isBlank(shop.address))
            left.push_back(wholeWords(shop.address, grey));
        const QString contact =
            invoice_text::joinNonBlank({shop.phone, shop.email}, QStringLiteral("   "));
        if (!contact.isEmpty())
            left.push_back(wholeWords(contact, grey));
        for (const QString& line : shopIdentityLines(shop))
            left.push_back(wholeWords(line, grey));
    }
    // The title is unconditional, so the right column has content even with number, reference and
    // dates all off.
    std::vector<BlockPtr> right{
        fitLine(config.invoiceTitle, PdfKit::text(ctx, 20, true, ctx.accent()), TextAlign::Right)};
    if (config.showInvoiceNumber)
        right.push_back(fitLine(invoice.invoiceNumber,
                                PdfKit::text(ctx, 9, false, palette::secondary), TextAlign::Right));
    if (const QString ref = invoiceReferenceText(invoice, QStringLiteral("Ref ")); !ref.isEmpty())
        right.push_back(
            fitLine(ref, PdfKit::text(ctx, 9, false, palette::secondary), TextAlign::Right));
    if (config.showDates) {
        right.push_back(vspace(3));
        right.push_back(
            wholeWords(invoice_text::formatDate(invoice.invoiceDate, QLatin1String(kDatePattern)),
                       muted, TextAlign::Right));
        // The due date is optional and is dereferenced only inside this test; without one the line
        // is left out, while the invoice date still prints.
        if (invoice.dueDate)
            right.push_back(wholeWords(
                QStringLiteral("Due ") +
                    invoice_text::formatDate(*invoice.dueDate, QLatin1String(kDatePattern)),
                muted, TextAlign::Right));
    }

    std::vector<BlockPtr> children{
        headerRow(column(std::move(left)), column(std::move(right), CrossAxis::End)), vspace(10),
        rule(1.4, ctx.accent()), vspace(18)};

    // Blocks are collected first because the customer and the device are switched separately: with
    // neither, the row and the gap after it both go.
    std::vector<BlockPtr> parties;
    if (ctx.printsCustomer()) {
        const ContactInfo& c = invoice.customer;
        parties.push_back(
            partyBlock(ctx, QStringLiteral("Bill To"), {c.name, c.address, c.phone, c.email}));
    }
    if (ctx.printsDevice()) {
        const DeviceInfo& d = invoice.device;
        // The prefix is added only to an IMEI that is not blank. Otherwise the line would read
        // IMEI/SN with nothing after it, and partyBlock would not drop it because the prefix
        // itself is text.
        parties.push_back(partyBlock(
            ctx, QStringLiteral("Device"),
            {invoice_text::joinNonBlank({d.brand, d.model}, QStringLiteral(" ")),
             isBlank(d.imei) ? QString() : QStringLiteral("IMEI/SN ") + d.imei, d.problem}));
    }
    if (!parties.empty()) {
        children.push_back(rowOrStack(std::move(parties), 130, 16, 10));
        children.push_back(vspace(18));
    }
    // The same base of 30 is used by the header, items, closing and footer band, so their edges
    // line up; change it in all four places. The bottom is 0 because the column already ends in a
    // gap of 18.
    const double side = ctx.sidePadding(30);
    return padding(EdgeInsets{side, side, side, 0},
                   column(std::move(children), CrossAxis::Stretch));
}

// A list rather than a grid: no fills, a rule under the headings, air between the lines.
BlockPtr itemsList(const InvoicePdfContext& ctx)
{
    const std::vector<InvoiceItemColumn> columns = invoiceItemColumns(ctx.config());
    const PdfTextStyle headingStyle = PdfKit::text(ctx, 7.5, true, palette::light);
    const PdfTextStyle cellStyle = PdfKit::text(ctx, 9.5);
    const PdfTextStyle totalStyle = PdfKit::text(ctx, 9.5, false, Qt::black, true);
    TableStyle style;
    // A little room beside each cell, so that amounts in neighbouring columns never touch.
    style.cellPadding = EdgeInsets{3, 6, 3, 6};
    // Left and right keep the 3 used for the cells, so headings stay in line with the text below
    // them.
    style.headerPadding = EdgeInsets{3, 0, 3, 4};
    style.belowHeader = {0.75, palette::hairline};
    // The adjustment is written into style, so this must run before table() receives it.
    fitInvoiceItemColumns(style, columns, headingStyle);
    const double side = ctx.sidePadding(30);
    return padding(EdgeInsets{side, 0, side, 0},
                   table(invoiceItemFlex(columns, 4, 1), invoiceItemHeadings(columns, headingStyle),
                         invoiceItemRows(ctx, columns, cellStyle, totalStyle), style));
}

BlockPtr closing(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    // The rows are styled here instead of through invoiceTotalsBox, which gives this template its
    // shorter labels and no status badge.
    std::vector<BlockPtr> totals;
    for (const InvoiceAmountRow& r : invoiceAmountRows(ctx, QStringLiteral("Additional")))
        totals.push_back(PdfKit::totalsRow(ctx, r.label, r.value, false, Qt::black, 9.5));
    totals.push_back(vspace(6));
    totals.push_back(PdfKit::totalsRow(ctx, QStringLiteral("Total"), ctx.money(ctx.totals().total),
                                       true, ctx.accent(), 13));
    if (config.showPaymentInfo) {
        totals.push_back(vspace(4));
        totals.push_back(PdfKit::totalsRow(ctx, QStringLiteral("Paid"),
                                           ctx.money(invoice.amountPaid), false, palette::secondary,
                                           9.5));
        if (config.showBalance)
            totals.push_back(PdfKit::totalsRow(ctx, QStringLiteral("Balance"),
                                               ctx.money(ctx.totals().remainingBalance), true,
                                               Qt::black, 9.5));
    }
    // The divider and the totals stay together: a total is never parted from its rows.
    std::vector<BlockPtr> children{keepTogether(column(
        {vspace(8), PdfKit::divider(), vspace(10),
         align(TextAlign::Right, atLeastWide(210, column(std::move(totals), CrossAxis::Stretch)))},
        CrossAxis::Stretch))};
    // Index in children where the last group starts. 0 is the totals block, which stays the last
    // group when there are no notes. With two notes, the totals and the three blocks after it fill
    // 0 to 3, the first note starts at 4 and the second, after a text and a gap, at 6.
    size_t lastGroup = 0;

    const std::vector<InvoiceNote> notes = invoiceShownNotes(ctx);
    if (!notes.empty()) {
        children.push_back(vspace(20));
        children.push_back(rule(0.75, palette::faint));
        children.push_back(vspace(8));
    }
    for (const InvoiceNote& n : notes) {
        lastGroup = children.size();
        children.push_back(wholeWords(n.text, PdfKit::text(ctx, 8.5, false, palette::muted)));
        children.push_back(vspace(5));
    }
    std::vector<BlockPtr> tail{PdfKit::signaturesRow(ctx)};
    if (config.showQrCode) {
        tail.push_back(vspace(16));
        tail.push_back(PdfKit::qrBlock(ctx, 50));
    }
    if (config.showFooter && !isBlank(config.footerText)) {
        tail.push_back(vspace(22));
        tail.push_back(
            align(TextAlign::Center,
                  wholeWords(config.footerText, PdfKit::text(ctx, 8, false, palette::light),
                             TextAlign::Center)));
    }
    // Comes after everything else is pushed: lastGroup is a position in children, and tail is
    // moved away and must not be used again.
    keepTailWithLast(children, lastGroup, std::move(tail));
    const double side = ctx.sidePadding(30);
    return padding(EdgeInsets{side, 0, side, side},
                   column(std::move(children), CrossAxis::Stretch));
}

} // namespace

pdf::PageFurniture MinimalInvoiceTemplate::furniture(const InvoicePdfContext& context)
{
    return invoicePageFurniture(context, context.sidePadding(30));
}

std::vector<BlockPtr> MinimalInvoiceTemplate::build(const InvoicePdfContext& context)
{
    return {header(context), itemsList(context), closing(context)};
}

} // namespace torv
