#pragma once

#include "pdf_block.h"

#include <QColor>

#include <map>
#include <optional>
#include <set>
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
    std::optional<EdgeInsets> headerPadding; // overrides both for the header row
    QColor headerFill;                       // invalid: none
    std::vector<QColor> rowFills;            // body rows cycle through these; invalid: none
    TableRule top;
    TableRule bottom;
    TableRule betweenRows; // also between the header and the first row
    TableRule belowHeader; // between the header and the first row only
    // Columns that are never narrower than their widest cell (amounts, quantities): their
    // cells are measured first and the other columns share what is left.
    std::set<int> fitColumns;
    // When the other columns would be left less than this, each row stacks: the other
    // columns on one line, the fitted ones below them (or one per line beside their heading
    // when even they do not fit side by side).
    double minFlexWidth = 0;
    // The headings beside the values when rows stack one fitted value per line, one per
    // column (the header cells when empty: give these when the header is set on a fill).
    std::vector<BlockPtr> stackedLabels;
    // The header starts every page the table continues on.
    bool repeatHeader = false;
};

// A table whose columns share the full width by flex factors, fitted columns taking at least
// the width their cells need. Cells are blocks (laid out at their column's width minus
// padding); cells align to the top. The page flow may cut the table between any two rows.
BlockPtr table(std::vector<double> columnFlex, std::optional<std::vector<BlockPtr>> header,
               std::vector<std::vector<BlockPtr>> rows, TableStyle style);

} // namespace torv::pdf
