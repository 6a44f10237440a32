#pragma once

#include "pdf_block.h"

#include <QColor>

#include <map>
#include <optional>
#include <vector>

namespace torv::pdf {

struct TableRule {
    double width = 0;
    QColor color;
    bool isVisible() const { return width > 0 && color.isValid(); }
};

struct TableStyle {
    EdgeInsets cellPadding;
    std::map<int, EdgeInsets> columnPadding; // overrides cellPadding for a column
    QColor headerFill;                       // invalid: none
    std::vector<QColor> rowFills;            // body rows cycle through these; invalid: none
    TableRule top;
    TableRule bottom;
    TableRule betweenRows; // also between the header and the first row
};

// A table whose columns share the full width by flex factors. Cells are blocks
// (laid out at their column's width minus padding); cells align to the top.
// The page flow may cut the table between any two rows; the header is not repeated.
BlockPtr table(std::vector<double> columnFlex, std::optional<std::vector<BlockPtr>> header,
               std::vector<std::vector<BlockPtr>> rows, TableStyle style);

} // namespace torv::pdf
