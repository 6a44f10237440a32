/*
 * Small layout and text pieces for invoice templates: optional identity and reference lines, a
 * header that stacks on narrow paper, and a closing block that holds its tail.
 */
#include "invoice_layout_parts.h"

#include "features/invoice/pdf/invoice_text_rules.h"

#include <algorithm>

namespace torv {

using namespace pdf;
using invoice_text::isBlank;

QStringList shopIdentityLines(const ShopProfile& shop)
{
    QStringList lines;
    if (!isBlank(shop.taxNumber))
        lines << QStringLiteral("Tax/VAT No. ") + shop.taxNumber.trimmed();
    if (!isBlank(shop.registrationNumber))
        lines << QStringLiteral("Reg. No. ") + shop.registrationNumber.trimmed();
    return lines;
}

QString invoiceReferenceText(const Invoice& invoice, const QString& label)
{
    if (isBlank(invoice.referenceNumber))
        return {};
    return label + invoice.referenceNumber.trimmed();
}

BlockPtr headerRow(BlockPtr left, BlockPtr right, double minLeft, CrossAxis cross)
{
    // The lambda owns both parts, because the choice waits until the width is known, and the
    // parameters may be gone by then.
    return forWidth([left = std::move(left), right = std::move(right), minLeft,
                     cross](double width) -> BlockPtr {
        if (right->naturalWidth() + minLeft <= width)
            return row({flexible(left), hspace(12), right}, MainAxis::Start, cross);
        return column({left, vspace(8), right}, CrossAxis::Stretch);
    });
}

void keepTailWithLast(std::vector<BlockPtr>& children, size_t from, std::vector<BlockPtr> tail)
{
    // An index past the end is cut back to the size: nothing is removed and the body is an empty
    // column before the tail.
    from = std::min(from, children.size());
    // The body is copied out before the erase, which would otherwise destroy the pointers it
    // needs.
    std::vector<BlockPtr> body(children.begin() + std::ptrdiff_t(from), children.end());
    children.erase(children.begin() + std::ptrdiff_t(from), children.end());
    children.push_back(withTail(column(std::move(body), CrossAxis::Stretch),
                                column(std::move(tail), CrossAxis::Stretch)));
}

} // namespace torv
