/*
 * Width arithmetic for passing constraints from parent to child, and the default way to measure a
 * block's natural width.
 */
#include "pdf_block.h"

#include <algorithm>

namespace torv::pdf {

Constraints Constraints::deflated(double horizontal) const
{
    const double max = std::max(0.0, maxWidth - horizontal);
    return {std::clamp(minWidth - horizontal, 0.0, max), max};
}

double Block::naturalWidth() const { return layout(Constraints::loose(kUnboundedWidth)).width; }

double Constraints::constrain(double width) const
{
    // The inner max keeps the bounds ordered, as std::clamp requires, when minWidth exceeds
    // maxWidth.
    return std::clamp(width, minWidth, std::max(minWidth, maxWidth));
}

} // namespace torv::pdf
