/*
 * Turns the configuration and the invoice's lines into the parts of an item table. A template
 * first asks for the column list, then passes that same list to the functions for flex factors,
 * sizing, headings and rows. These walk the list in order, so position i means the same column in
 * each result. The column's kind, not its position, decides its text, style and wrapping, which
 * lets optional columns come and go without shifting anything else.
 */
#include "invoice_item_columns.h"

#include "features/invoice/pdf/invoice_text_rules.h"

namespace torv {

using pdf::BlockPtr;
using pdf::PdfTextStyle;
using pdf::TextAlign;

std::vector<InvoiceItemColumn> invoiceItemColumns(const InvoiceTemplateConfig& config)
{
    using Kind = InvoiceItemColumn::Kind;
    std::vector<InvoiceItemColumn> columns{
        {Kind::Description, QStringLiteral("DESCRIPTION"), TextAlign::Left},
        {Kind::Quantity, QStringLiteral("QTY"), TextAlign::Center},
        {Kind::Price, QStringLiteral("PRICE"), TextAlign::Right},
    };
    // Optional columns go in between price and total, so the line total stays last whatever is
    // switched on.
    if (config.showLineDiscountColumn)
        columns.push_back({Kind::Discount, QStringLiteral("DISC."), TextAlign::Right});
    if (config.showLineTaxColumn)
        columns.push_back({Kind::Tax, QStringLiteral("TAX"), TextAlign::Right});
    columns.push_back({Kind::Total, QStringLiteral("TOTAL"), TextAlign::Right});
    return columns;
}

QString invoiceItemCellText(const InvoicePdfContext& context, const InvoiceLineItem& item,
                            InvoiceItemColumn::Kind kind)
{
    static const QString none = QStringLiteral("—");
    switch (kind) {
    case InvoiceItemColumn::Kind::Description: return item.description;
    case InvoiceItemColumn::Kind::Quantity: return invoice_text::quantityText(item.quantity);
    case InvoiceItemColumn::Kind::Price: return context.money(item.unitPrice);
    case InvoiceItemColumn::Kind::Discount:
        // The kind of discount decides, not the amount: a line with a discount that works out at
        // zero still prints a money value, not the dash.
        return item.discountKind == DiscountKind::None ? none
                                                       : context.money(item.lineDiscountAmount());
    case InvoiceItemColumn::Kind::Tax:
        // A tax rate of zero or below prints the dash, while 5 percent prints the amount of tax in
        // money, not the rate.
        return item.taxPercent > 0 ? context.money(item.lineTaxAmount()) : none;
    case InvoiceItemColumn::Kind::Total: return context.money(item.lineTotal());
    }
    // No enumerator gets here; the return covers a value outside the enum.
    return {};
}

std::vector<double> invoiceItemFlex(const std::vector<InvoiceItemColumn>& columns, double first,
                                    double others)
{
    std::vector<double> flex;
    // With discount and tax shown, 4 and 1.2 give {4, 1.2, 1.2, 1.2, 1.2, 1.2}; the description is
    // found by kind, so it need not come first.
    for (const InvoiceItemColumn& c : columns)
        flex.push_back(c.kind == InvoiceItemColumn::Kind::Description ? first : others);
    return flex;
}

std::set<int> invoiceItemFitColumns(const std::vector<InvoiceItemColumn>& columns)
{
    std::set<int> fit;
    for (size_t i = 0; i < columns.size(); ++i) {
        // The set holds positions in this list. With all six columns it is {1, 2, 3, 4, 5}, and
        // without the tax column {1, 2, 3, 4}, so it has to be computed again whenever the list
        // changes.
        if (columns[i].kind != InvoiceItemColumn::Kind::Description)
            fit.insert(int(i));
    }
    return fit;
}

void fitInvoiceItemColumns(pdf::TableStyle& style, const std::vector<InvoiceItemColumn>& columns,
                           const PdfTextStyle& labelStyle, double minDescription)
{
    style.fitColumns = invoiceItemFitColumns(columns);
    // Cleared first, so that a style used before does not keep labels of an earlier column list in
    // front of the new ones. The labels must match the columns by position.
    style.stackedLabels.clear();
    for (const InvoiceItemColumn& c : columns)
        style.stackedLabels.push_back(pdf::fitLine(c.heading, labelStyle));
    style.minFlexWidth = minDescription;
    style.repeatHeader = true;
}

std::vector<BlockPtr> invoiceItemHeadings(const std::vector<InvoiceItemColumn>& columns,
                                          const PdfTextStyle& style)
{
    std::vector<BlockPtr> headings;
    for (const InvoiceItemColumn& c : columns) {
        // Only the description heading may wrap; the others are single lines, like the amounts
        // beneath them.
        if (c.kind == InvoiceItemColumn::Kind::Description)
            headings.push_back(pdf::text(c.heading, style, c.align));
        else
            headings.push_back(pdf::fitLine(c.heading, style, c.align));
    }
    return headings;
}

std::vector<BlockPtr> invoiceItemCells(const InvoicePdfContext& context,
                                       const InvoiceLineItem& item,
                                       const std::vector<InvoiceItemColumn>& columns,
                                       const PdfTextStyle& cellStyle,
                                       const PdfTextStyle& totalStyle)
{
    std::vector<BlockPtr> cells;
    for (const InvoiceItemColumn& c : columns) {
        const bool isTotal = c.kind == InvoiceItemColumn::Kind::Total;
        const QString text = invoiceItemCellText(context, item, c.kind);
        const PdfTextStyle& style = isTotal ? totalStyle : cellStyle;
        // Taking the alignment from the column, as the headings do, keeps a value lined up with
        // its heading.
        if (c.kind == InvoiceItemColumn::Kind::Description)
            cells.push_back(pdf::wholeWords(text, style, c.align));
        else
            cells.push_back(pdf::fitLine(text, style, c.align));
    }
    return cells;
}

std::vector<std::vector<BlockPtr>> invoiceItemRows(const InvoicePdfContext& context,
                                                   const std::vector<InvoiceItemColumn>& columns,
                                                   const PdfTextStyle& cellStyle,
                                                   const PdfTextStyle& totalStyle)
{
    std::vector<std::vector<BlockPtr>> rows;
    // Rows follow the order of the context's valid items; with none, the result is empty and only
    // the headings are left to print.
    for (const InvoiceLineItem& item : context.validItems())
        rows.push_back(invoiceItemCells(context, item, columns, cellStyle, totalStyle));
    return rows;
}

} // namespace torv
