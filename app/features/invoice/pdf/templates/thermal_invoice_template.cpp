#include "thermal_invoice_template.h"

#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/pdf_kit.h"
#include "features/invoice/pdf/templates/invoice_notes.h"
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
    std::optional<QFont> font =
        bold ? (fonts.bold ? fonts.bold : fonts.mono) : (fonts.mono ? fonts.mono : fonts.regular);
    return PdfKit::text(ctx, size, bold, color, false, font);
}

double paperWidthMm(const PaperSizeConfig& paper)
{
    switch (paper.kind) {
    case PaperPresetKind::A4: return 210;
    case PaperPresetKind::A5: return 148;
    case PaperPresetKind::Letter: return 215.9;
    case PaperPresetKind::Thermal80: return 80;
    case PaperPresetKind::Thermal58: return 58;
    case PaperPresetKind::Custom: return paper.customWidthMm;
    }
    return 80;
}

BlockPtr separator(const InvoicePdfContext& ctx)
{
    const int count = thermalSeparatorLength(ctx.config().paper);
    return padding(EdgeInsets{0, 3, 0, 3},
                   textLine(QString(count, u'-'), receipt(ctx, 7, false, palette::light)));
}

BlockPtr keyValue(const InvoicePdfContext& ctx, const QString& key, const QString& value)
{
    if (isBlank(value))
        return empty();
    return padding(EdgeInsets{0, 1, 0, 1},
                   row({text(key, receipt(ctx, 7.5)), hspace(6),
                        flexible(text(value, receipt(ctx, 7.5, true), TextAlign::Right))}));
}

BlockPtr centred(const QString& line, const PdfTextStyle& style)
{
    return text(line, style, TextAlign::Center);
}

BlockPtr totalsRow(const InvoicePdfContext& ctx, const QString& label, const QString& amount,
                   double size = 7.5, bool bold = false)
{
    const PdfTextStyle style = receipt(ctx, size, bold);
    return padding(EdgeInsets{0, 1, 0, 1}, row({text(label, style), hspace(6),
                                                flexible(text(amount, style, TextAlign::Right))}));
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
    }
    children.push_back(vspace(6));
    children.push_back(centred(config.invoiceTitle, receipt(ctx, 11, true)));
    children.push_back(vspace(4));
    children.push_back(separator(ctx));
    if (config.showInvoiceNumber)
        children.push_back(keyValue(ctx, QStringLiteral("No."), invoice.invoiceNumber));
    if (config.showDates)
        children.push_back(keyValue(
            ctx, QStringLiteral("Date"),
            invoice_text::formatDate(invoice.invoiceDate, QLatin1String(kDateTimePattern))));
    if (config.showCustomerFields) {
        children.push_back(keyValue(ctx, QStringLiteral("Customer"), invoice.customer.name));
        children.push_back(keyValue(ctx, QStringLiteral("Phone"), invoice.customer.phone));
    }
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
    return padding(EdgeInsets{8, 10, 8, 0}, column(std::move(children), CrossAxis::Stretch));
}

BlockPtr items(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    std::vector<BlockPtr> children;
    for (const InvoiceLineItem& item : ctx.validItems()) {
        children.push_back(vspace(3));
        children.push_back(text(item.description, receipt(ctx, 8, true)));
        children.push_back(row(
            {text(invoice_text::quantityText(item.quantity) + QStringLiteral(" x ") +
                      ctx.money(item.unitPrice),
                  receipt(ctx, 7.5)),
             hspace(6),
             flexible(text(ctx.money(item.lineTotal()), receipt(ctx, 8, true), TextAlign::Right))},
            MainAxis::Start, CrossAxis::End));
        if (config.showLineDiscountColumn && item.discountKind != DiscountKind::None)
            children.push_back(
                text(QStringLiteral("  Disc: -") + ctx.money(item.lineDiscountAmount()),
                     receipt(ctx, 7)));
        if (config.showLineTaxColumn && item.taxPercent > 0)
            children.push_back(
                text(QStringLiteral("  Tax: ") + ctx.money(item.lineTaxAmount()), receipt(ctx, 7)));
    }
    return padding(EdgeInsets{8, 0, 8, 0}, column(std::move(children), CrossAxis::Stretch));
}

BlockPtr signatureSpace(const InvoicePdfContext& ctx, const QString& caption)
{
    BoxStyle line;
    line.height = 20;
    line.borderColor = Qt::black;
    line.borderWidth = 0.75;
    line.bottomBorderOnly = true;
    return column({box(line), text(caption, receipt(ctx, 7))}, CrossAxis::Stretch);
}

BlockPtr closing(const InvoicePdfContext& ctx)
{
    const InvoiceTemplateConfig& config = ctx.config();
    const Invoice& invoice = ctx.invoice();
    std::vector<BlockPtr> children{separator(ctx)};
    for (const InvoiceAmountRow& r : invoiceAmountRows(ctx, QStringLiteral("Additional")))
        children.push_back(totalsRow(ctx, r.label, r.value));
    children.push_back(
        totalsRow(ctx, QStringLiteral("TOTAL"), ctx.money(ctx.totals().total), 10, true));
    if (config.showPaymentInfo) {
        children.push_back(totalsRow(ctx, QStringLiteral("Paid"), ctx.money(invoice.amountPaid)));
        if (config.showBalance)
            children.push_back(totalsRow(ctx, QStringLiteral("Balance"),
                                         ctx.money(ctx.totals().remainingBalance), 7.5, true));
        if (invoice.paymentMethod)
            children.push_back(keyValue(ctx, QStringLiteral("Paid via"),
                                        invoice_text::paymentMethodLabel(invoice)));
    }
    children.push_back(vspace(4));
    children.push_back(
        centred(invoice_text::paymentStatusLabel(ctx.totals().paymentStatus).toUpper(),
                receipt(ctx, 8.5, true)));

    const std::vector<InvoiceNote> notes = invoiceShownNotes(ctx);
    if (!notes.empty())
        children.push_back(vspace(6));
    for (const InvoiceNote& n : notes) {
        children.push_back(centred(n.text, receipt(ctx, 7)));
        children.push_back(vspace(3));
    }
    if (config.showSignatures &&
        (invoice.showCustomerSignature || invoice.showTechnicianSignature)) {
        children.push_back(vspace(14));
        if (invoice.showCustomerSignature) {
            children.push_back(signatureSpace(ctx, QStringLiteral("Customer Signature")));
            children.push_back(vspace(8));
        }
        if (invoice.showTechnicianSignature)
            children.push_back(signatureSpace(ctx, QStringLiteral("Technician Signature")));
    }
    if (config.showQrCode) {
        children.push_back(vspace(10));
        children.push_back(align(TextAlign::Center, PdfKit::qrBlock(ctx, 46)));
    }
    if (config.showFooter && !isBlank(config.footerText)) {
        children.push_back(vspace(8));
        children.push_back(centred(config.footerText, receipt(ctx, 7.5)));
    }
    return padding(EdgeInsets{8, 0, 8, 10}, column(std::move(children), CrossAxis::Stretch));
}

} // namespace

int thermalSeparatorLength(const PaperSizeConfig& paper)
{
    return int(std::lround(std::clamp(paperWidthMm(paper) / 1.8, 24.0, 60.0)));
}

std::vector<BlockPtr> ThermalInvoiceTemplate::build(const InvoicePdfContext& context)
{
    return {head(context), items(context), closing(context)};
}

} // namespace torv
