#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_blocks.h"

#include <vector>

namespace torv {

// The item columns the table templates share: description, quantity, price, the optional
// discount and tax columns, and the line total.
struct InvoiceItemColumn {
    enum class Kind { Description, Quantity, Price, Discount, Tax, Total };
    Kind kind;
    QString heading;
    pdf::TextAlign align;
};

std::vector<InvoiceItemColumn> invoiceItemColumns(const InvoiceTemplateConfig& config);
// The text of one cell: discount and tax print "—" when the line has none.
QString invoiceItemCellText(const InvoicePdfContext& context, const InvoiceLineItem& item,
                            InvoiceItemColumn::Kind kind);
// The flex factors: the description column `first`, every other column `others`.
std::vector<double> invoiceItemFlex(const std::vector<InvoiceItemColumn>& columns, double first,
                                    double others);
// One heading cell per column, in `style`.
std::vector<pdf::BlockPtr> invoiceItemHeadings(const std::vector<InvoiceItemColumn>& columns,
                                               const pdf::PdfTextStyle& style);
// One cell per column for `item`: the line total in `totalStyle`, every other cell in `cellStyle`.
std::vector<pdf::BlockPtr> invoiceItemCells(const InvoicePdfContext& context,
                                            const InvoiceLineItem& item,
                                            const std::vector<InvoiceItemColumn>& columns,
                                            const pdf::PdfTextStyle& cellStyle,
                                            const pdf::PdfTextStyle& totalStyle);
// The cells of every valid line, one row each.
std::vector<std::vector<pdf::BlockPtr>>
invoiceItemRows(const InvoicePdfContext& context, const std::vector<InvoiceItemColumn>& columns,
                const pdf::PdfTextStyle& cellStyle, const pdf::PdfTextStyle& totalStyle);

} // namespace torv
