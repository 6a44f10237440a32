#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_blocks.h"
#include "features/invoice/pdf/layout/pdf_table.h"

#include <set>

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
// The columns of amounts and quantities, which the table fits to their widest cell.
std::set<int> invoiceItemFitColumns(const std::vector<InvoiceItemColumn>& columns);
// The table style's sizing for the item columns: amounts fitted, the description given at
// least `minDescription` points before the rows stack, the header repeated on every page.
// `labelStyle` sets the headings printed beside the values when a row stacks them.
void fitInvoiceItemColumns(pdf::TableStyle& style, const std::vector<InvoiceItemColumn>& columns,
                           const pdf::PdfTextStyle& labelStyle, double minDescription = 96);
// One heading cell per column, in `style`.
std::vector<pdf::BlockPtr> invoiceItemHeadings(const std::vector<InvoiceItemColumn>& columns,
                                               const pdf::PdfTextStyle& style);
// One cell per column for `item`: the line total in `totalStyle`, every other cell in
// `cellStyle`. The description wraps; amounts and quantities are single lines that never break.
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
