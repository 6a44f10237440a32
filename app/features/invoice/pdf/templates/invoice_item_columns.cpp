/*
 * Describes the item table as a list of columns and derives everything else by walking that list
 * in order. invoiceItemColumns decides from the configuration which columns exist; the flex,
 * heading and cell builders then each return one entry per column, so the same index means the
 * same column in all of them. A template should therefore make the list once and pass it to each
 * builder, as lists from different configurations could disagree in length and order.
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
    // Description, quantity and price are fixed. The optional columns are pushed before the total,
    // which keeps the total last, so the list has four to six entries.
    std::vector<InvoiceItemColumn> columns{
        {Kind::Description, QStringLiteral("DESCRIPTION"), TextAlign::Left},
        {Kind::Quantity, QStringLiteral("QTY"), TextAlign::Center},
        {Kind::Price, QStringLiteral("PRICE"), TextAlign::Right},
    };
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
    // Decided by the kind of discount, not its amount: a line that has a discount worth nothing
    // prints a zero amount, not the dash.
    case InvoiceItemColumn::Kind::Discount:
        return item.discountKind == DiscountKind::None ? none
                                                       : context.money(item.lineDiscountAmount());
    // Decided by the percentage, so a taxed line whose tax comes to zero still prints an amount.
    case InvoiceItemColumn::Kind::Tax:
        return item.taxPercent > 0 ? context.money(item.lineTaxAmount()) : none;
    case InvoiceItemColumn::Kind::Total: return context.money(item.lineTotal());
    }
    // For a value outside the enumeration; each named kind has returned by now.
    return {};
}

std::vector<double> invoiceItemFlex(const std::vector<InvoiceItemColumn>& columns, double first,
                                    double others)
{
    std::vector<double> flex;
    // Chosen by kind and not by position, so reordering the columns keeps the wide one wide. With
    // 3 and 1 and no optional columns the result is 3, 1, 1, 1.
    for (const InvoiceItemColumn& c : columns)
        flex.push_back(c.kind == InvoiceItemColumn::Kind::Description ? first : others);
    return flex;
}

std::vector<BlockPtr> invoiceItemHeadings(const std::vector<InvoiceItemColumn>& columns,
                                          const PdfTextStyle& style)
{
    std::vector<BlockPtr> headings;
    // Headings use the alignment stored in the column, as the cells do, so a heading stands over
    // its figures.
    for (const InvoiceItemColumn& c : columns)
        headings.push_back(pdf::text(c.heading, style, c.align));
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
        // Recognised by kind, so the total keeps its own style however many optional columns come
        // before it.
        const bool isTotal = c.kind == InvoiceItemColumn::Kind::Total;
        cells.push_back(pdf::text(invoiceItemCellText(context, item, c.kind),
                                  isTotal ? totalStyle : cellStyle, c.align));
    }
    return cells;
}

std::vector<std::vector<BlockPtr>> invoiceItemRows(const InvoicePdfContext& context,
                                                   const std::vector<InvoiceItemColumn>& columns,
                                                   const PdfTextStyle& cellStyle,
                                                   const PdfTextStyle& totalStyle)
{
    std::vector<std::vector<BlockPtr>> rows;
    // Rows follow the order of validItems(). If that is empty, so is the result, and a table built
    // from it has headings but no rows.
    for (const InvoiceLineItem& item : context.validItems())
        rows.push_back(invoiceItemCells(context, item, columns, cellStyle, totalStyle));
    return rows;
}

} // namespace torv
