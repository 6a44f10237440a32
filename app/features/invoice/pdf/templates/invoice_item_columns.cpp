#include "invoice_item_columns.h"

#include "features/invoice/pdf/invoice_text_rules.h"

namespace torv {

using pdf::TextAlign;

std::vector<InvoiceItemColumn> invoiceItemColumns(const InvoiceTemplateConfig &config)
{
    using Kind = InvoiceItemColumn::Kind;
    std::vector<InvoiceItemColumn> columns{
        {Kind::description, QStringLiteral("DESCRIPTION"), TextAlign::Left},
        {Kind::quantity, QStringLiteral("QTY"), TextAlign::Center},
        {Kind::price, QStringLiteral("PRICE"), TextAlign::Right},
    };
    if (config.showLineDiscountColumn)
        columns.push_back({Kind::discount, QStringLiteral("DISC."), TextAlign::Right});
    if (config.showLineTaxColumn)
        columns.push_back({Kind::tax, QStringLiteral("TAX"), TextAlign::Right});
    columns.push_back({Kind::total, QStringLiteral("TOTAL"), TextAlign::Right});
    return columns;
}

QString invoiceItemCellText(const InvoicePdfContext &context, const InvoiceLineItem &item,
                            InvoiceItemColumn::Kind kind)
{
    static const QString none = QStringLiteral("—");
    switch (kind) {
    case InvoiceItemColumn::Kind::description:
        return item.description;
    case InvoiceItemColumn::Kind::quantity:
        return invoice_text::quantityText(item.quantity);
    case InvoiceItemColumn::Kind::price:
        return context.money(item.unitPrice);
    case InvoiceItemColumn::Kind::discount:
        return item.discountKind == DiscountKind::none ? none : context.money(item.lineDiscountAmount());
    case InvoiceItemColumn::Kind::tax:
        return item.taxPercent > 0 ? context.money(item.lineTaxAmount()) : none;
    case InvoiceItemColumn::Kind::total:
        return context.money(item.lineTotal());
    }
    return {};
}

std::vector<double> invoiceItemFlex(const std::vector<InvoiceItemColumn> &columns, double first, double others)
{
    std::vector<double> flex;
    for (const InvoiceItemColumn &c : columns)
        flex.push_back(c.kind == InvoiceItemColumn::Kind::description ? first : others);
    return flex;
}

} // namespace torv
