/*
 * Lays out an invoice as a repair ticket: shop and title tag at the top, customer and device in
 * bordered cards, then the charges, totals and closing notes. build joins three blocks made from
 * the same context, in a fixed order: details ends with the CHARGES heading, so itemsTable has to
 * follow it directly. Optional parts are collected in vectors before they are laid out, so a part
 * switched off adds no block. closing tracks where its last group starts and ties the signatures,
 * QR code and footer text to it.
 */
#include "repair_shop_invoice_template.h"

#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/layout/pdf_table.h"
#include "features/invoice/pdf/pdf_kit.h"
#include "features/invoice/pdf/templates/invoice_item_columns.h"
#include "features/invoice/pdf/templates/invoice_layout_parts.h"
#include "features/invoice/pdf/templates/invoice_page_furniture.h"
#include "features/invoice/pdf/templates/invoice_palette.h"
#include "features/invoice/pdf/templates/invoice_totals_rows.h"

namespace torv {

using namespace pdf;
namespace palette = invoice_palette;
using invoice_text::isBlank;
using invoice_text::joinNonBlank;

namespace {

constexpr const char* kDatePattern = "MMM d, yyyy";

// Takes label and value pairs and tests the value before joining, so a blank field drops its label
// too. The pair Issue and no power prints as Issue: no power.
BlockPtr card(const InvoicePdfContext& ctx, const QString& heading,
              const std::vector<std::pair<QString, QString>>& lines)
{
    std::vector<BlockPtr> children{wholeWords(heading, PdfKit::text(ctx, 7.5, true, ctx.accent())),
                                   vspace(4)};
    const PdfTextStyle lineStyle = PdfKit::text(ctx, 9);
    bool any = false;
    for (const auto& [label, value] : lines) {
        if (isBlank(value))
            continue;
        any = true;
        children.push_back(wholeWords(label + QStringLiteral(": ") + value, lineStyle));
    }
    // With no value to print, the card would be a heading over nothing; a dash shows that the
    // section was left empty.
    if (!any)
        children.push_back(
            wholeWords(QStringLiteral("—"), PdfKit::text(ctx, 9, false, palette::light)));
    BoxStyle style;
    style.borderColor = palette::border;
    style.borderWidth = 1;
    style.radius = 4;
    style.padding = EdgeInsets::all(10);
    return box(style, column(std::move(children)));
}

BlockPtr details(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    const ShopProfile& shop = ctx.shop();

    std::vector<BlockPtr> left;
    if (ctx.hasLogo()) {
        left.push_back(image(*ctx.logo(), 36));
        left.push_back(hspace(10));
    }
    if (config.showBusinessInfo) {
        const PdfTextStyle grey = PdfKit::text(ctx, 8, false, palette::secondary);
        std::vector<BlockPtr> business{
            wholeWords(shop.businessName, PdfKit::text(ctx, 14, true)),
            wholeWords(joinNonBlank({shop.address, shop.phone}, QStringLiteral(" · ")), grey)};
        const QStringList identity = shopIdentityLines(shop);
        if (!identity.isEmpty())
            business.push_back(wholeWords(identity.join(QStringLiteral(" · ")), grey));
        left.push_back(flexible(column(std::move(business))));
    }
    BoxStyle tag;
    tag.fill = ctx.accent();
    tag.padding = EdgeInsets::symmetric(10, 4);
    tag.radius = 3;
    // REPAIR is put before the configured title, so a title of INVOICE reads REPAIR INVOICE; a
    // title that already starts with the word would repeat it.
    std::vector<BlockPtr> right{box(tag, fitLine(QStringLiteral("REPAIR ") + config.invoiceTitle,
                                                 PdfKit::text(ctx, 11, true, palette::white))),
                                vspace(4)};
    if (config.showInvoiceNumber)
        right.push_back(
            fitLine(invoice.invoiceNumber, PdfKit::text(ctx, 9, true), TextAlign::Right));
    if (const QString ref = invoiceReferenceText(invoice, QStringLiteral("Ref: ")); !ref.isEmpty())
        right.push_back(
            fitLine(ref, PdfKit::text(ctx, 8, false, palette::muted), TextAlign::Right));
    if (config.showDates)
        right.push_back(
            fitLine(invoice_text::formatDate(invoice.invoiceDate, QLatin1String(kDatePattern)),
                    PdfKit::text(ctx, 8, false, palette::muted), TextAlign::Right));

    // On narrow paper the title tag and numbers go below the shop, and the cards stack.
    std::vector<BlockPtr> children{
        headerRow(row(std::move(left), MainAxis::Start, CrossAxis::Center),
                  column(std::move(right), CrossAxis::End)),
        vspace(14)};

    std::vector<BlockPtr> cards;
    if (ctx.printsCustomer()) {
        const ContactInfo& c = invoice.customer;
        cards.push_back(card(ctx, QStringLiteral("CUSTOMER"),
                             {{QStringLiteral("Name"), c.name},
                              {QStringLiteral("Phone"), c.phone},
                              {QStringLiteral("Email"), c.email}}));
    }
    // This tests deviceSectionOn, so the card is printed whenever the section is on, and a device
    // with no details gets the dash from card.
    if (ctx.deviceSectionOn()) {
        const DeviceInfo& d = invoice.device;
        cards.push_back(
            card(ctx, QStringLiteral("DEVICE & REPAIR"),
                 {{QStringLiteral("Device"), joinNonBlank({d.brand, d.model}, QStringLiteral(" "))},
                  {QStringLiteral("IMEI/SN"), d.imei},
                  {QStringLiteral("Issue"), d.problem},
                  {QStringLiteral("Technician"), d.technician}}));
    }
    if (!cards.empty())
        children.push_back(rowOrStack(std::move(cards), 150, 10, 8));
    // The notes follow the same switch as the device card, and the gap above them is added only
    // with them.
    if (ctx.deviceSectionOn() && !isBlank(invoice.device.notes)) {
        children.push_back(vspace(8));
        children.push_back(wholeWords(QStringLiteral("Repair notes: ") + invoice.device.notes,
                                      PdfKit::text(ctx, 8.5, false, palette::secondary)));
    }
    children.push_back(vspace(16));
    // The heading stands here, at the end of details, so the table itself needs no top padding.
    children.push_back(
        wholeWords(QStringLiteral("CHARGES"), PdfKit::text(ctx, 9, true, ctx.accent())));
    children.push_back(vspace(6));
    const double side = ctx.sidePadding(26);
    // Both values are written as doubles: an int picked at run time would be a narrowing
    // conversion inside the braces and would not compile.
    return padding(EdgeInsets{side, ctx.isNarrow() ? 12.0 : 24.0, side, 0},
                   column(std::move(children), CrossAxis::Stretch));
}

BlockPtr itemsTable(const InvoicePdfContext& ctx)
{
    std::vector<InvoiceItemColumn> columns = invoiceItemColumns(ctx.config());
    // columns is a local vector, not const as in the other templates, so this renames the heading
    // for this template alone. front() needs at least one column, and the renaming has to come
    // before the headings are built from columns.
    columns.front().heading = QStringLiteral("SERVICE / PART");
    const PdfTextStyle headingStyle = PdfKit::text(ctx, 8, true, palette::secondary);
    const PdfTextStyle cellStyle = PdfKit::text(ctx, 9.5);
    const PdfTextStyle totalStyle = PdfKit::text(ctx, 9.5, true);
    TableStyle style;
    style.cellPadding = EdgeInsets::all(6);
    // The index is a position in columns, counted from 0, so it depends on quantity staying
    // second.
    style.columnPadding[1] = EdgeInsets::symmetric(6, 5); // the quantity column
    style.top = {1.2, ctx.accent()};
    style.bottom = {0.75, palette::border};
    style.betweenRows = {0.5, palette::faint};
    fitInvoiceItemColumns(style, columns, headingStyle);
    const double side = ctx.sidePadding(26);
    return padding(EdgeInsets{side, 0, side, 0},
                   table(invoiceItemFlex(columns, 4, 1.3),
                         invoiceItemHeadings(columns, headingStyle),
                         invoiceItemRows(ctx, columns, cellStyle, totalStyle), style));
}

BlockPtr closing(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    std::vector<BlockPtr> children{
        invoiceTotalsBox(ctx, QStringLiteral("TOTAL DUE"), QStringLiteral("Balance"), 210)};
    // Position in children of the last group. With payment method, warranty, note and terms all
    // shown, the totals are at 0, the payment group at 1, the shared gap at 3, warranty at 4, note
    // at 7 and terms at 8, so the tail is tied to the terms.
    size_t lastGroup = 0;
    if (config.showPaymentInfo && invoice.paymentMethod) {
        lastGroup = children.size();
        children.push_back(vspace(6));
        children.push_back(
            wholeWords(QStringLiteral("Paid via ") + invoice_text::paymentMethodLabel(invoice),
                       PdfKit::text(ctx, 8.5, false, palette::secondary)));
    }
    // Each text needs its switch on and some content. The flags are worked out first because the
    // gap below is shared: it is added once if at least one of the three prints.
    const bool warranty = config.showWarranty && !isBlank(invoice.warrantyText);
    const bool note = config.showNotes && !isBlank(invoice.customerNote);
    const bool terms = config.showTerms && !isBlank(invoice.termsText);
    if (warranty || note || terms)
        children.push_back(vspace(12));
    if (warranty) {
        QColor wash = ctx.accent();
        // Scales the accent's own alpha instead of setting a fixed one: an opaque accent gives
        // 0.08, a half transparent one 0.04.
        wash.setAlphaF(wash.alphaF() * 0.08f);
        BoxStyle style;
        style.fill = wash;
        style.radius = 3;
        style.padding = EdgeInsets::all(8);
        lastGroup = children.size();
        children.push_back(vspace(4));
        children.push_back(
            box(style, wholeWords(QStringLiteral("Warranty: ") + invoice.warrantyText,
                                  PdfKit::text(ctx, 8.5))));
        children.push_back(vspace(6));
    }
    if (note) {
        lastGroup = children.size();
        children.push_back(wholeWords(QStringLiteral("Note: ") + invoice.customerNote,
                                      PdfKit::text(ctx, 8.5, false, palette::secondary)));
    }
    if (terms) {
        lastGroup = children.size();
        children.push_back(vspace(4));
        children.push_back(wholeWords(QStringLiteral("Terms: ") + invoice.termsText,
                                      PdfKit::text(ctx, 8, false, palette::muted)));
    }
    std::vector<BlockPtr> tail{PdfKit::signaturesRow(ctx)};
    if (config.showQrCode) {
        tail.push_back(vspace(14));
        tail.push_back(PdfKit::qrBlock(ctx));
    }
    if (config.showFooter && !isBlank(config.footerText)) {
        tail.push_back(vspace(16));
        tail.push_back(PdfKit::divider());
        tail.push_back(vspace(6));
        tail.push_back(
            align(TextAlign::Center,
                  wholeWords(config.footerText, PdfKit::text(ctx, 8, false, palette::muted),
                             TextAlign::Center)));
    }
    // tail is moved from here, and lastGroup holds only while nothing is inserted before it in
    // children; both make this the last step before the layout.
    keepTailWithLast(children, lastGroup, std::move(tail));
    const double side = ctx.sidePadding(26);
    return padding(EdgeInsets{side, 10, side, 24}, column(std::move(children), CrossAxis::Stretch));
}

} // namespace

pdf::PageFurniture RepairShopInvoiceTemplate::furniture(const InvoicePdfContext& context)
{
    // Same 26 as the three blocks above, so the footer lines up with them.
    return invoicePageFurniture(context, context.sidePadding(26));
}

std::vector<BlockPtr> RepairShopInvoiceTemplate::build(const InvoicePdfContext& context)
{
    return {details(context), itemsTable(context), closing(context)};
}

} // namespace torv
