#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_blocks.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace torv {

// The helpers every invoice template shares, so that text sizes follow the font scale,
// fonts follow one rule, and totals, badge, signatures and QR code look alike.
class PdfKit {
public:
    // `size` points times the context's scale, in the explicit font, else bold, medium or
    // regular; a font that is not loaded falls back to regular, then to the standard font.
    static pdf::PdfTextStyle text(const InvoicePdfContext& context, double size, bool bold = false,
                                  const QColor& color = Qt::black, bool medium = false,
                                  const std::optional<QFont>& font = std::nullopt);
    // A full-width 0.75-point rule.
    static pdf::BlockPtr divider(const QColor& color = QColor(0xE0, 0xE0, 0xE0));
    // Label at the left, value at the right, 2 points above and below.
    static pdf::BlockPtr totalsRow(const InvoicePdfContext& context, const QString& label,
                                   const QString& value, bool bold = false,
                                   const QColor& color = Qt::black, double size = 10);
    static pdf::BlockPtr paymentStatusBadge(const InvoicePdfContext& context);
    static pdf::BlockPtr signaturesRow(const InvoicePdfContext& context);
    static pdf::BlockPtr signatureLine(const InvoicePdfContext& context, const QString& label);
    static pdf::BlockPtr qrBlock(const InvoicePdfContext& context, double size = 60);

    static QColor statusColor(PaymentStatus status);
};

} // namespace torv
