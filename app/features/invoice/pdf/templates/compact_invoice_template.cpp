/*
 * Lays out an invoice densely, with small type and narrow gaps, as a header, an item table and a
 * closing part. The three are built from the same context and returned in reading order. The
 * configuration and the invoice's own data decide which pieces appear, and narrow paper switches
 * several of them from side by side to stacked. The header, table, closing part and page furniture
 * take the same side padding from the context, so their edges line up; a change to that number has
 * to be made in all of them.
 */
#include "compact_invoice_template.h"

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
using invoice_text::joinNonBlank;

namespace {

constexpr const char* kDatePattern = "MM/dd/yy";

BlockPtr labelledItem(const InvoicePdfContext& ctx, const QString& label, const QString& value)
{
    const PdfTextStyle labelStyle = PdfKit::text(ctx, 8, true, palette::muted);
    const PdfTextStyle valueStyle = PdfKit::text(ctx, 8.5);
    // On narrow paper the value goes under its label, set smaller rather than parted inside a
    // number (a phone, an IMEI).
    if (ctx.isNarrow())
        return column(
            {textLine(label + QStringLiteral(":"), labelStyle), wholeWords(value, valueStyle)},
            CrossAxis::Stretch);
    // Label and value are runs of one rich text here, so they flow together as a single paragraph
    // while keeping their own sizes and colours.
    return richText({{label + QStringLiteral(": "), labelStyle}, {value, valueStyle}});
}

BlockPtr header(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    const ShopProfile& shop = ctx.shop();

    std::vector<BlockPtr> left;
    if (ctx.hasLogo()) {
        left.push_back(image(*ctx.logo(), 24));
        left.push_back(hspace(8));
    }
    // The name is the flexible part of this row: it wraps in the width that the logo and its gap
    // leave.
    if (config.showBusinessInfo)
        left.push_back(flexible(wholeWords(shop.businessName, PdfKit::text(ctx, 12, true))));
    // The title ends in a space and the date below starts with three, because the row that joins
    // these pieces adds no spacing blocks of its own. The date drops its spaces on narrow paper,
    // where they would only indent a line of the column.
    std::vector<BlockPtr> right{fitLine(config.invoiceTitle + QStringLiteral(" "),
                                        PdfKit::text(ctx, 11, true, ctx.accent()))};
    if (config.showInvoiceNumber)
        right.push_back(fitLine(invoice.invoiceNumber, PdfKit::text(ctx, 10, true)));
    if (config.showDates)
        right.push_back(
            fitLine((ctx.isNarrow() ? QString() : QStringLiteral("   ")) +
                        invoice_text::formatDate(invoice.invoiceDate, QLatin1String(kDatePattern)),
                    PdfKit::text(ctx, 9, false, palette::muted)));

    std::vector<BlockPtr> children{
        // On narrow paper title, number and date go one under the other: side by side they
        // would be set too small to read.
        headerRow(row(std::move(left), MainAxis::Start, CrossAxis::Center),
                  ctx.isNarrow() ? column(std::move(right), CrossAxis::Stretch)
                                 : row(std::move(right), MainAxis::Start, CrossAxis::Center, true),
                  120, CrossAxis::Center),
        vspace(3), rule(1, ctx.accent()), vspace(8)};
    if (config.showBusinessInfo) {
        // Address, phone, email and the shop's tax and registration lines are joined into one
        // wrapping paragraph, with separators only between the parts that are filled in.
        QStringList business{shop.address, shop.phone, shop.email};
        business << shopIdentityLines(shop);
        children.push_back(wholeWords(joinNonBlank(business, QStringLiteral("  |  ")),
                                      PdfKit::text(ctx, 7.5, false, palette::muted)));
    }
    children.push_back(vspace(8));

    std::vector<BlockPtr> items;
    if (ctx.printsCustomer()) {
        const QString value =
            joinNonBlank({invoice.customer.name, invoice.customer.phone}, QStringLiteral(" · "));
        // A customer with neither name nor phone gives a blank value, and the item is left out
        // rather than printed as a label alone. The device below follows the same rule.
        if (!isBlank(value))
            items.push_back(labelledItem(ctx, QStringLiteral("Customer"), value));
    }
    if (ctx.printsDevice()) {
        const DeviceInfo& d = invoice.device;
        const QString value = joinNonBlank({d.brand, d.model, d.imei}, QStringLiteral(" · "));
        if (!isBlank(value))
            items.push_back(labelledItem(ctx, QStringLiteral("Device"), value));
    }
    // The due date is optional, so it is tested before it is dereferenced, and it also obeys the
    // switch that shows the invoice date.
    if (invoice.dueDate && config.showDates)
        items.push_back(
            labelledItem(ctx, QStringLiteral("Due"),
                         invoice_text::formatDate(*invoice.dueDate, QLatin1String(kDatePattern))));
    if (!isBlank(invoice.referenceNumber))
        items.push_back(
            labelledItem(ctx, QStringLiteral("Ref"), invoice.referenceNumber.trimmed()));
    // A gap between the items, so that one never runs into the next; one per line when the
    // paper leaves them too little width side by side.
    if (!items.empty())
        children.push_back(rowOrStack(std::move(items), 96, 14, 3));
    children.push_back(vspace(10));
    // Only the top gets a margin: the table follows directly and brings the same side padding, and
    // the 10-point gap above already parts the two.
    const double side = ctx.sidePadding(20);
    return padding(EdgeInsets{side, 18, side, 0}, column(std::move(children), CrossAxis::Stretch));
}

BlockPtr itemsTable(const InvoicePdfContext& ctx)
{
    // Headings, flex factors, fit columns and cells are all derived from this one list, which
    // keeps them in the same order and number. Switching the tax column on therefore changes the
    // table in every place at once.
    const std::vector<InvoiceItemColumn> columns = invoiceItemColumns(ctx.config());
    const PdfTextStyle headingStyle = PdfKit::text(ctx, 7, true, palette::muted);
    const PdfTextStyle cellStyle = PdfKit::text(ctx, 8.5);
    const PdfTextStyle totalStyle = PdfKit::text(ctx, 8.5, true);
    TableStyle style;
    style.cellPadding = EdgeInsets::symmetric(4, 3);
    style.betweenRows = {0.5, palette::faint};
    // The description keeps at least 80 points here, less than the helper's default of 96, so this
    // template's rows stay side by side on somewhat narrower paper.
    fitInvoiceItemColumns(style, columns, headingStyle, 80);
    const double side = ctx.sidePadding(20);
    return padding(EdgeInsets{side, 0, side, 0},
                   table(invoiceItemFlex(columns, 4, 1.2),
                         invoiceItemHeadings(columns, headingStyle),
                         invoiceItemRows(ctx, columns, cellStyle, totalStyle), style));
}

BlockPtr closing(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    std::vector<BlockPtr> totals;
    // Subsidiary amounts come first in plain 8.5-point type; the total follows in the accent
    // colour at 10.5 points, so that it stands out before the payment lines.
    for (const InvoiceAmountRow& r : invoiceAmountRows(ctx, QStringLiteral("Add'l")))
        totals.push_back(PdfKit::totalsRow(ctx, r.label, r.value, false, Qt::black, 8.5));
    totals.push_back(PdfKit::totalsRow(ctx, QStringLiteral("TOTAL"), ctx.money(ctx.totals().total),
                                       true, ctx.accent(), 10.5));
    if (config.showPaymentInfo) {
        totals.push_back(PdfKit::totalsRow(ctx, QStringLiteral("Paid"),
                                           ctx.money(invoice.amountPaid), false, Qt::black, 8.5));
        // The balance is nested under the payment switch, so hiding payment information hides it
        // too, whatever its own switch says.
        if (config.showBalance)
            totals.push_back(PdfKit::totalsRow(ctx, QStringLiteral("Balance"),
                                               ctx.money(ctx.totals().remainingBalance), true,
                                               Qt::black, 8.5));
    }
    std::vector<BlockPtr> children{
        vspace(8),
        align(TextAlign::Right, atLeastWide(190, column(std::move(totals), CrossAxis::Stretch)))};
    // Index of the first block of the last group, which will be joined to the tail. It starts at
    // 1, the totals block, since children[0] is only the gap above it.
    size_t lastGroup = 1;
    const PdfTextStyle small = PdfKit::text(ctx, 7.5, false, palette::muted);
    if (config.showPaymentInfo && invoice.paymentMethod) {
        // Taken before the gap is added, so that the gap moves with its text. With a payment
        // method the index becomes 2 and the list grows to four blocks; notes after that set it to
        // 4.
        lastGroup = children.size();
        children.push_back(vspace(4));
        children.push_back(wholeWords(
            QStringLiteral("Paid via ") + invoice_text::paymentMethodLabel(invoice), small));
    }
    QStringList notes;
    for (const InvoiceNote& n : invoiceShownNotes(ctx))
        notes << n.text;
    if (!notes.isEmpty()) {
        lastGroup = children.size();
        children.push_back(vspace(8));
        children.push_back(wholeWords(notes.join(QStringLiteral("   •   ")), small));
    }
    // Signatures, QR code and footer gather in their own list because they must not start a page
    // alone. The list is never empty: signaturesRow returns an empty block when there is nothing
    // to sign.
    std::vector<BlockPtr> tail{PdfKit::signaturesRow(ctx)};
    if (config.showQrCode) {
        tail.push_back(vspace(8));
        tail.push_back(PdfKit::qrBlock(ctx, 42));
    }
    if (config.showFooter && !isBlank(config.footerText)) {
        tail.push_back(vspace(10));
        tail.push_back(
            wholeWords(config.footerText, PdfKit::text(ctx, 7.5, false, palette::light)));
    }
    // With both payment method and notes, children[4..], the notes and their gap, become one block
    // with the tail, while totals and payment method stay separate blocks before it. This has to
    // run before the list is moved into the column below.
    keepTailWithLast(children, lastGroup, std::move(tail));
    const double side = ctx.sidePadding(20);
    return padding(EdgeInsets{side, 0, side, 18}, column(std::move(children), CrossAxis::Stretch));
}

} // namespace

pdf::PageFurniture CompactInvoiceTemplate::furniture(const InvoicePdfContext& context)
{
    return invoicePageFurniture(context, context.sidePadding(20));
}

std::vector<BlockPtr> CompactInvoiceTemplate::build(const InvoicePdfContext& context)
{
    // Three separate blocks, in the order they are read down the page.
    return {header(context), itemsTable(context), closing(context)};
}

} // namespace torv
