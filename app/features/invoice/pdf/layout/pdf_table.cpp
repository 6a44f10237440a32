/*
 * Builds a block that lays rows of cell blocks out as a table and returns a frame with draw ops,
 * break positions and a head to repeat. Construction measures the fitted columns once; a layout
 * call then shares the width among the columns and takes either the grid or the stacked form. Both
 * forms place cells through placeCells, collect the y at which rows end, and pass these to finish,
 * which turns them into breaks and rules. Layout changes no member, so one table can be laid out
 * repeatedly at different widths.
 */
#include "pdf_table.h"

#include "pdf_blocks.h"

#include <algorithm>
#include <numeric>

namespace torv::pdf {
namespace {

// Tolerance in points, so that rounding in sums of shares such as 100 / 3 does not flip a
// comparison.
constexpr double kEpsilon = 1e-6;

class TableBlock final : public Block {
public:
    // measureColumns reads m_flex, m_header, m_rows and m_style, so m_natural must stay declared
    // after them: members are initialised in declaration order, whatever the order of this list.
    TableBlock(std::vector<double> flex, std::optional<std::vector<BlockPtr>> header,
               std::vector<std::vector<BlockPtr>> rows, TableStyle style)
        : m_flex(std::move(flex))
        , m_header(std::move(header))
        , m_rows(std::move(rows))
        , m_style(std::move(style))
        , m_natural(measureColumns(true))
    {
    }

    Frame layout(const Constraints& c) const override
    {
        const double width = c.maxWidth;
        const std::vector<double> widths = columnWidths(width);
        double flexWidth = 0;
        double fitWidth = 0;
        for (size_t i = 0; i < widths.size(); ++i)
            (isFit(i) ? fitWidth : flexWidth) += widths[i];
        // Compares counts, so it relies on fitColumns holding indexes of real columns. Without a
        // flexible column the grid is used even if it overruns the width.
        const bool hasFlexColumn = widths.size() > m_style.fitColumns.size();
        // Example: in a width of 300, two fitted columns of 80 leave 140 for the rest; with
        // minFlexWidth 150 the rows stack, with 120 the grid stays.
        const bool roomy = fitWidth <= width + kEpsilon &&
                           flexWidth + kEpsilon >= std::min(m_style.minFlexWidth, width);
        if (m_style.fitColumns.empty() || !hasFlexColumn || roomy)
            return layoutGrid(width, widths);
        return layoutStacked(width);
    }

    double naturalWidth() const override
    {
        // Measured afresh on each call, since m_natural holds zeros for the columns that are not
        // fitted.
        const std::vector<double> all = measureColumns(false);
        return std::accumulate(all.begin(), all.end(), 0.0);
    }

private:
    bool isFit(size_t column) const { return m_style.fitColumns.count(int(column)) > 0; }

    EdgeInsets paddingFor(size_t column, bool header) const
    {
        if (header && m_style.headerPadding)
            return *m_style.headerPadding;
        if (m_style.columnPadding.empty())
            return m_style.cellPadding;
        const auto it = m_style.columnPadding.find(int(column));
        return it != m_style.columnPadding.end() ? it->second : m_style.cellPadding;
    }

    // The widest cell of each column with its padding, header included; only the fitted
    // columns when `fitOnly` (the others are 0).
    std::vector<double> measureColumns(bool fitOnly) const
    {
        std::vector<double> natural(m_flex.size(), 0);
        auto measure = [&](const std::vector<BlockPtr>& cells, bool header) {
            // A row may have fewer cells than there are columns, and cells beyond the last column
            // are ignored. A null cell adds no width, not even its padding.
            for (size_t i = 0; i < natural.size() && i < cells.size(); ++i) {
                if (cells[i] && (!fitOnly || isFit(i)))
                    natural[i] = std::max(natural[i], cells[i]->naturalWidth() +
                                                          paddingFor(i, header).horizontal());
            }
        };
        if (m_header)
            measure(*m_header, true);
        for (const std::vector<BlockPtr>& cells : m_rows)
            measure(cells, false);
        return natural;
    }

    // Shares by flex; a fitted column whose share is smaller than its cells takes their
    // width, and the others share the rest again.
    std::vector<double> columnWidths(double width) const
    {
        // Example: width 300, flex 1, 1, 1, the last two fitted with needs of 90 and 130. Pass one
        // gives 100 each and fixes the last at 130; pass two gives the others 85 each and fixes
        // the middle at 90; pass three leaves 80 for the first. A pass that fixes no column ends
        // the loop, so there are at most n + 1 passes.
        const size_t n = m_flex.size();
        std::vector<double> widths(n, 0);
        std::vector<bool> fixed(n, false);
        for (bool changed = true; changed;) {
            changed = false;
            double free = width;
            double flexSum = 0;
            for (size_t i = 0; i < n; ++i) {
                if (fixed[i])
                    free -= widths[i];
                else
                    flexSum += m_flex[i];
            }
            // Fixed columns may need more than the whole width. The others then get 0 and the sum
            // exceeds `width`, which layout notices through fitWidth.
            free = std::max(0.0, free);
            for (size_t i = 0; i < n; ++i) {
                if (!fixed[i])
                    widths[i] = flexSum > 0 ? free * m_flex[i] / flexSum : 0;
            }
            for (size_t i = 0; i < n; ++i) {
                if (!fixed[i] && isFit(i) && widths[i] < m_natural[i] - kEpsilon) {
                    widths[i] = m_natural[i];
                    fixed[i] = true;
                    changed = true;
                }
            }
        }
        return widths;
    }

    void fill(Frame& frame, double y, double h, const QColor& color) const
    {
        if (!color.isValid() || color.alpha() == 0)
            return;
        DrawOp op;
        op.kind = DrawOp::Kind::Fill;
        op.bounds = QRectF(0, y, frame.width, h);
        op.color = color;
        frame.ops.push_back(std::move(op));
    }

    QColor rowFill(size_t r) const
    {
        // `r` counts body rows from 0, without the header, so a header does not shift the cycle.
        return m_style.rowFills.empty() ? QColor() : m_style.rowFills[r % m_style.rowFills.size()];
    }

    // Lays `cells` at the x positions and widths given, at height y; returns the row height.
    double placeCells(Frame& frame, const std::vector<BlockPtr>& cells,
                      const std::vector<size_t>& columns, const std::vector<double>& xs,
                      const std::vector<double>& widths, double y, bool header,
                      const QColor& fillColor, std::vector<Frame>& frames) const
    {
        // `frames`: the layout's scratch for one row's cells, so that rows do not allocate.
        frames.clear();
        double h = 0;
        // The row height is known only after the cells are laid out, so their frames wait in
        // `frames` while the fill goes into the ops first; painted in list order, it lies under
        // the cells. `k` indexes `columns`, `xs` and `widths`, while `i` is the table column that
        // picks the cell and its padding.
        for (size_t k = 0; k < columns.size(); ++k) {
            const size_t i = columns[k];
            const EdgeInsets pad = paddingFor(i, header);
            Frame cell;
            if (i < cells.size() && cells[i])
                cell = cells[i]->layout(
                    Constraints::tight(std::max(0.0, widths[k] - pad.horizontal())));
            // A missing cell still counts with its vertical padding.
            h = std::max(h, cell.height + pad.vertical());
            frames.push_back(std::move(cell));
        }
        fill(frame, y, h, fillColor);
        for (size_t k = 0; k < columns.size(); ++k) {
            const EdgeInsets pad = paddingFor(columns[k], header);
            frame.append(std::move(frames[k]), xs[k] + pad.left, y + pad.top, false);
        }
        return h;
    }

    Frame layoutGrid(double width, const std::vector<double>& widths) const
    {
        Frame frame;
        frame.width = width;
        // About one run per cell and a fill and a rule per row: grown once, not row by row.
        frame.ops.reserve((m_rows.size() + 1) * (widths.size() + 2) + 4);
        std::vector<size_t> all(widths.size());
        std::iota(all.begin(), all.end(), size_t(0));
        std::vector<double> xs;
        double x = 0;
        for (double w : widths) {
            xs.push_back(x);
            x += w;
        }
        std::vector<double> boundaries; // y where one row ends and the next begins
        boundaries.reserve(m_rows.size() + 1);
        std::vector<Frame> scratch;
        double y = 0;
        if (m_header) {
            y +=
                placeCells(frame, *m_header, all, xs, widths, y, true, m_style.headerFill, scratch);
            // The header's end has to come first in `boundaries`: finish tells it from the row
            // ends by its position.
            boundaries.push_back(y);
        }
        for (size_t r = 0; r < m_rows.size(); ++r) {
            y += placeCells(frame, m_rows[r], all, xs, widths, y, false, rowFill(r), scratch);
            boundaries.push_back(y);
        }
        return finish(std::move(frame), y, std::move(boundaries), m_header.has_value());
    }

    // Rows of two lines: the flexible columns, then the fitted ones.
    Frame layoutStacked(double width) const
    {
        Frame frame;
        frame.width = width;
        std::vector<size_t> flexColumns;
        std::vector<size_t> fitColumns;
        double flexSum = 0;
        double fitSum = 0;
        for (size_t i = 0; i < m_flex.size(); ++i) {
            if (isFit(i)) {
                fitColumns.push_back(i);
                fitSum += m_natural[i];
            } else {
                flexColumns.push_back(i);
                flexSum += m_flex[i];
            }
        }
        std::vector<double> flexXs;
        std::vector<double> flexWidths;
        double x = 0;
        for (size_t i : flexColumns) {
            // The flexible columns share the full width, as the fitted ones go below them: flex 2
            // and 1 in a width of 300 become 200 and 100.
            const double w = flexSum > 0 ? width * m_flex[i] / flexSum : 0;
            flexXs.push_back(x);
            flexWidths.push_back(w);
            x += w;
        }
        const bool sideBySide = fitSum <= width + kEpsilon;
        std::vector<double> fitXs;
        std::vector<double> fitWidths;
        // The fitted columns sit as a group against the right edge: in a width of 200, needs of 50
        // and 60 start at 90 and 140. When they do not fit, labelledLine places them instead and
        // these positions are not read.
        x = width - fitSum;
        for (size_t i : fitColumns) {
            fitXs.push_back(x);
            fitWidths.push_back(m_natural[i]);
            x += m_natural[i];
        }

        std::vector<double> boundaries;
        std::vector<Frame> scratch;
        double y = 0;
        // Builds the row in a frame of its own, with y from 0, because one fill must span all its
        // lines and precede them in the ops, and the height is known only at the end. That is also
        // why placeCells gets no colour here.
        auto stackedRow = [&](const std::vector<BlockPtr>& cells, bool header, const QColor& fc) {
            Frame row;
            row.width = width;
            double h =
                placeCells(row, cells, flexColumns, flexXs, flexWidths, 0, header, {}, scratch);
            if (sideBySide) {
                h += placeCells(row, cells, fitColumns, fitXs, fitWidths, h, header, {}, scratch);
            } else {
                for (size_t k = 0; k < fitColumns.size(); ++k)
                    h += labelledLine(row, cells, fitColumns[k], width, h);
            }
            fill(frame, y, h, fc);
            frame.append(std::move(row), 0, y, false);
            y += h;
            boundaries.push_back(y);
        };
        // With one fitted value per line each carries its heading, so no header row is needed.
        const bool header = m_header.has_value() && sideBySide;
        if (header)
            stackedRow(*m_header, true, m_style.headerFill);
        for (size_t r = 0; r < m_rows.size(); ++r)
            stackedRow(m_rows[r], false, rowFill(r));
        // Passes the local `header`, not m_header.has_value(): when the header row is left out,
        // the first boundary ends a body row, which may take a break and is no head to repeat.
        return finish(std::move(frame), y, std::move(boundaries), header);
    }

    // A fitted cell on a line of its own, its heading at the left and the value at the right
    // (below the heading when the two do not fit side by side); returns the height taken.
    double labelledLine(Frame& row, const std::vector<BlockPtr>& cells, size_t column, double width,
                        double y) const
    {
        const EdgeInsets cellPad = paddingFor(column, false);
        // Lines of one row sit closer together than rows.
        const EdgeInsets pad{cellPad.left, std::min(cellPad.top, 2.0), cellPad.right,
                             std::min(cellPad.bottom, 2.0)};
        const double inner = std::max(0.0, width - pad.horizontal());
        Frame label;
        const std::vector<BlockPtr>* labels = nullptr;
        // stackedLabels replaces the header as a whole: a column it does not cover gets no
        // heading, even if the header has a cell for it.
        if (!m_style.stackedLabels.empty())
            labels = &m_style.stackedLabels;
        else if (m_header)
            labels = &*m_header;
        if (labels && column < labels->size() && (*labels)[column])
            label = (*labels)[column]->layout(Constraints::loose(inner));
        Frame value;
        if (column < cells.size() && cells[column]) {
            const BlockPtr& cell = cells[column];
            // Example: with inner 200 and a heading 60 wide, a value of 120 needs 186 and goes
            // beside it, with up to 134 to use; one of 140 would need 206 and goes below, with all
            // 200.
            const bool beside = label.width + 6 + cell->naturalWidth() <= inner;
            value = cell->layout(Constraints::loose(beside ? inner - label.width - 6 : inner));
            // Placed by the width the value reports, so that it ends at the right padding. Sizes
            // are read here, before both frames are moved into the row.
            const double x = pad.left + inner - value.width;
            const double top = beside ? y + pad.top : y + pad.top + label.height;
            const double h =
                (beside ? std::max(label.height, value.height) : label.height + value.height) +
                pad.vertical();
            row.append(std::move(label), pad.left, y + pad.top, false);
            row.append(std::move(value), x, top, false);
            return h;
        }
        const double h = label.height + pad.vertical();
        row.append(std::move(label), pad.left, y + pad.top, false);
        return h;
    }

    Frame finish(Frame frame, double height, std::vector<double> boundaries, bool header) const
    {
        frame.height = height;
        // The last boundary is the table's foot, not a gap between rows. A header without rows is
        // then left with no boundary, so it gets no rule below it, no break and no repeated head.
        if (!boundaries.empty())
            boundaries.pop_back();
        for (size_t k = 0; k < boundaries.size(); ++k) {
            const double b = boundaries[k];
            // A header never ends a page: it goes with the first row under it.
            if (k > 0 || !header)
                frame.addBreak(b);
            // Rules add no height: they are drawn over the last points of the row above, so a cut
            // at `b` keeps the rule with that row, and the cells' padding has to leave room for
            // it.
            if (m_style.betweenRows.isVisible())
                addRule(frame, b - m_style.betweenRows.width, m_style.betweenRows);
            if (k == 0 && header && m_style.belowHeader.isVisible())
                addRule(frame, b - m_style.belowHeader.width, m_style.belowHeader);
        }
        if (m_style.top.isVisible())
            addRule(frame, 0, m_style.top);
        if (m_style.bottom.isVisible())
            addRule(frame, frame.height - m_style.bottom.width, m_style.bottom);
        if (header && m_style.repeatHeader && !boundaries.empty()) {
            // The header, its rules included, repeated above rows continued on a new page.
            RepeatedHead head;
            // Built after the rules were added, or the copy would lack them. The range from `from`
            // to `to` covers the body rows.
            head.height = boundaries.front();
            head.from = head.height;
            head.to = frame.height;
            for (const DrawOp& op : frame.ops) {
                // Picks the ops that lie wholly within the header. For a header 20 high, its fill
                // from 0 to 20 and a rule from 19.5 to 20 are copied, while the first row's fill,
                // starting at 20, is not.
                if (op.bounds.top() < head.height - kEpsilon &&
                    op.bounds.bottom() <= head.height + kEpsilon)
                    head.ops.push_back(op);
            }
            frame.heads.push_back(std::move(head));
        }
        return frame;
    }

    static void addRule(Frame& frame, double y, const TableRule& rule)
    {
        DrawOp op;
        op.kind = DrawOp::Kind::Fill;
        op.bounds = QRectF(0, y, frame.width, rule.width);
        op.color = rule.color;
        frame.ops.push_back(std::move(op));
    }

    // One factor per column; its size is the column count that rows and header are read against.
    std::vector<double> m_flex;
    std::optional<std::vector<BlockPtr>> m_header;
    std::vector<std::vector<BlockPtr>> m_rows;
    TableStyle m_style;
    std::vector<double> m_natural; // per column, measured once
};

} // namespace

BlockPtr table(std::vector<double> columnFlex, std::optional<std::vector<BlockPtr>> header,
               std::vector<std::vector<BlockPtr>> rows, TableStyle style)
{
    return std::make_shared<TableBlock>(std::move(columnFlex), std::move(header), std::move(rows),
                                        std::move(style));
}

} // namespace torv::pdf
