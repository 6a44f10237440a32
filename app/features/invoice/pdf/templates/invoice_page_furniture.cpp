/*
 * Builds the footer band that repeats on each page of a longer invoice. The work is split in two:
 * style, number line, rule and gap are prepared once, and the returned lambda adds the page label
 * when it is called with a page and a count. Because the lambda outlives the call, it captures
 * copies and holds no reference to the context.
 */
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
    // A number made of spaces alone counts as blank: it becomes an empty string, then a null
    // block, and the footer shows just the page label.
    const QString number = context.config().showInvoiceNumber &&
                                   !invoice_text::isBlank(context.invoice().invoiceNumber)
                               ? context.invoice().invoiceNumber
                               : QString();
    PageFurniture furniture;
    furniture.onSinglePage = false;
    // Built once: only the page label changes from page to page.
    const BlockPtr numberLine = number.isEmpty() ? BlockPtr() : fitLine(number, style);
    const BlockPtr rule = pdf::rule(0.5, invoice_palette::border);
    const BlockPtr gap = vspace(3);
    const EdgeInsets inset{sidePadding, 0, sidePadding, 0};
    furniture.footer = [style, numberLine, rule, gap, inset](int page, int count) -> BlockPtr {
        BlockPtr line = fitLine(invoicePageLabel(page, count), style, TextAlign::Right);
        // Side by side while both fit with a gap, else the number above the page.
        if (numberLine)
            line = besideOrBelow(numberLine, std::move(line), 12);
        return padding(inset, column({rule, gap, std::move(line)}, CrossAxis::Stretch));
    };
    return furniture;
}

} // namespace torv
