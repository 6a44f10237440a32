/*
 * Builds the small blocks that invoice templates place on a page: amount rows, the payment badge,
 * signature lines and the QR code. The text style of the rows, badge and signature labels comes
 * from one method, which combines the context's fonts and scale. The helpers keep no state: they
 * read the context and return a block, and an empty block stands for a signature row or QR code
 * that is switched off or has no content.
 */
#include "pdf_kit.h"

#include "features/invoice/pdf/invoice_text_rules.h"

namespace torv {

using namespace pdf;

PdfTextStyle PdfKit::text(const InvoicePdfContext& context, double size, bool bold,
                          const QColor& color, bool medium,
                          const std::optional<QFont>& explicitFont)
{
    const InvoiceFonts& fonts = context.fonts();
    std::optional<QFont> font = explicitFont;
    // An explicit font wins over the flags, and bold wins over medium when both are set.
    if (!font)
        font = bold ? fonts.bold : medium ? fonts.medium : fonts.regular;
    if (!font)
        font = fonts.regular;
    QFont chosen = font ? *font : InvoiceFonts::standardFont();
    // Without a loaded face of the right weight, the weight is set on the font itself, and even an
    // explicit font then follows the bold flag. Medium text becomes normal here. Only the copy
    // changes, so the context's fonts stay as they are.
    if (!font || !fonts.isLoaded())
        chosen.setWeight(bold ? QFont::Bold : QFont::Normal);
    return PdfTextStyle(chosen, size * context.scale(), color);
}

BlockPtr PdfKit::divider(const QColor& color) { return rule(0.75, color); }

BlockPtr PdfKit::totalsRow(const InvoicePdfContext& context, const QString& label,
                           const QString& value, bool bold, const QColor& color, double size)
{
    // The amount is measured first and never wraps; the label wraps in what is left.
    // When the two do not fit side by side, the amount goes below its label.
    const PdfTextStyle style = text(context, size, bold, color);
    return padding(EdgeInsets{0, 2, 0, 2}, besideOrBelow(wholeWords(label, style),
                                                         fitLine(value, style, TextAlign::Right)));
}

QColor PdfKit::statusColor(PaymentStatus status)
{
    switch (status) {
    case PaymentStatus::Unpaid: return QColor(0xD3, 0x2F, 0x2F);
    case PaymentStatus::PartiallyPaid: return QColor(0xF5, 0x7C, 0x00);
    case PaymentStatus::Paid: return QColor(0x38, 0x8E, 0x3C);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new status is not handled.
    return Qt::black;
}

BlockPtr PdfKit::paymentStatusBadge(const InvoicePdfContext& context)
{
    const PaymentStatus status = context.totals().paymentStatus;
    const QColor color = statusColor(status);
    // The tint is a copy at 12% opacity, so the border and label keep the full colour.
    QColor fill = color;
    fill.setAlphaF(0.12f);
    BoxStyle style;
    style.fill = fill;
    style.borderColor = color;
    style.borderWidth = 1;
    style.radius = 3;
    style.padding = EdgeInsets::symmetric(8, 3);
    return box(style, fitLine(invoice_text::paymentStatusLabel(status).toUpper(),
                              text(context, 8, true, color)));
}

BlockPtr PdfKit::signaturesRow(const InvoicePdfContext& context)
{
    if (!context.config().showSignatures)
        return empty();
    std::vector<BlockPtr> lines;
    if (context.invoice().showCustomerSignature)
        lines.push_back(signatureLine(context, QStringLiteral("Customer Signature")));
    if (context.invoice().showTechnicianSignature)
        lines.push_back(signatureLine(context, QStringLiteral("Technician Signature")));
    if (lines.empty())
        return empty();
    // Side by side while both fit with room between them, else one above the other.
    const BlockPtr placed = forWidth([lines](double width) -> BlockPtr {
        // Two lines of 140 points and a 16-point gap need 296 points. The 140 must match the width
        // in signatureLine. A single signature takes this branch at any width, so lines[1] below
        // is read only when there are two.
        if (lines.size() < 2 || width >= 2 * 140 + 16)
            return row(lines, MainAxis::SpaceBetween);
        return column({lines[0], vspace(12), lines[1]});
    });
    return padding(EdgeInsets{0, 18, 0, 0}, keepTogether(placed));
}

BlockPtr PdfKit::signatureLine(const InvoicePdfContext& context, const QString& label)
{
    BoxStyle line;
    line.width = 140;
    line.height = 28;
    line.borderColor = QColor(0x9E, 0x9E, 0x9E);
    line.borderWidth = 0.75;
    line.bottomBorderOnly = true;
    // The pdf:: prefix picks the block builder; plain text() inside this class is the method that
    // makes a style.
    return column({box(line), vspace(3),
                   pdf::text(label, text(context, 8, false, QColor(0x61, 0x61, 0x61)))});
}

BlockPtr PdfKit::qrBlock(const InvoicePdfContext& context, double size)
{
    const QString content = context.invoice().qrContent.trimmed();
    if (!context.config().showQrCode || content.isEmpty())
        return empty();
    return qrCode(content, size);
}

} // namespace torv
