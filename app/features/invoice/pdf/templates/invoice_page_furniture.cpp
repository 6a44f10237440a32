#include "invoice_page_furniture.h"

#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/pdf_kit.h"
#include "features/invoice/pdf/templates/invoice_palette.h"

namespace torv {

using namespace pdf;

QString invoicePageLabel(int page, int count)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(count);
}

pdf::PageFurniture invoicePageFurniture(const InvoicePdfContext& context, double sidePadding)
{
    const PdfTextStyle style = PdfKit::text(context, 7.5, false, invoice_palette::muted);
    const QString number = context.config().showInvoiceNumber &&
                                   !invoice_text::isBlank(context.invoice().invoiceNumber)
                               ? context.invoice().invoiceNumber
                               : QString();
    PageFurniture furniture;
    furniture.onSinglePage = false;
    furniture.footer = [style, number, sidePadding](int page, int count) -> BlockPtr {
        const BlockPtr pageLine = fitLine(invoicePageLabel(page, count), style, TextAlign::Right);
        BlockPtr line = pageLine;
        // Side by side while both fit with a gap, else the number above the page.
        if (!number.isEmpty())
            line = besideOrBelow(fitLine(number, style), pageLine, 12);
        return padding(
            EdgeInsets{sidePadding, 0, sidePadding, 0},
            column({rule(0.5, invoice_palette::border), vspace(3), line}, CrossAxis::Stretch));
    };
    return furniture;
}

} // namespace torv
