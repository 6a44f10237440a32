#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"
#include "features/invoice/pdf/layout/pdf_blocks.h"

#include <QStringList>

#include <vector>

namespace torv {

// The shop's tax (VAT) number and registration number lines that are set, labelled
// "Tax/VAT No. " and "Reg. No. "; many countries require the first on every invoice.
QStringList shopIdentityLines(const ShopProfile& shop);
// `label` followed by the invoice's reference number, or empty when it has none.
QString invoiceReferenceText(const Invoice& invoice, const QString& label);

// A header of a left part that wraps and a right part of its own width, side by side while
// the left keeps at least `minLeft` points; on narrower paper the right part goes below.
pdf::BlockPtr headerRow(pdf::BlockPtr left, pdf::BlockPtr right, double minLeft = 140,
                        pdf::CrossAxis cross = pdf::CrossAxis::Start);

// Replaces children[from..] with one block that ends in `tail` (signatures, QR code, footer)
// and that the page flow never cuts before the tail, so the tail never stands on a page alone.
void keepTailWithLast(std::vector<pdf::BlockPtr>& children, size_t from,
                      std::vector<pdf::BlockPtr> tail);

} // namespace torv
