/*
 * Lays out a table as one frame of fills, cell content and rules. Column widths come first, then
 * header and body rows go through the same row routine, which stacks them downwards and records
 * where each ends. Those row ends become the page-break points and the positions of the rules
 * between rows, which are added after the cell content.
 */
#include "pdf_table.h"

#include <algorithm>
#include <numeric>

namespace torv::pdf {
namespace {

class TableBlock final : public Block {
public:
    TableBlock(std::vector<double> flex, std::optional<std::vector<BlockPtr>> header,
               std::vector<std::vector<BlockPtr>> rows, TableStyle style)
        : m_flex(std::move(flex))
        , m_header(std::move(header))
        , m_rows(std::move(rows))
        , m_style(std::move(style))
    {
    }

    Frame layout(const Constraints& c) const override
    {
        Frame frame;
        frame.width = c.maxWidth;
        const double totalFlex = std::accumulate(m_flex.begin(), m_flex.end(), 0.0);
        std::vector<double> widths;
        // Flex 3 and 1 over a width of 400 give 300 and 100. A total of zero gives zero-width
        // columns instead of a division by zero.
        for (double f : m_flex)
            widths.push_back(totalFlex > 0 ? frame.width * f / totalFlex : 0);

        std::vector<double> boundaries; // y where one row ends and the next begins
        double y = 0;
        auto layRow = [&](const std::vector<BlockPtr>& cells, const QColor& fill) {
            std::vector<Frame> frames;
            double h = 0;
            for (size_t i = 0; i < widths.size(); ++i) {
                const EdgeInsets pad = paddingFor(int(i));
                Frame cell;
                // The flex list sets the column count: a short row or a null cell leaves an empty
                // frame that still adds its padding to the row height, and cells beyond the last
                // column are ignored.
                if (i < cells.size() && cells[i])
                    cell = cells[i]->layout(
                        Constraints::tight(std::max(0.0, widths[i] - pad.horizontal())));
                h = std::max(h, cell.height + pad.vertical());
                frames.push_back(std::move(cell));
            }
            // The row height is known only once the cells are laid out, yet the fill must enter
            // the op list ahead of their content.
            if (fill.isValid() && fill.alpha() > 0) {
                DrawOp op;
                op.kind = DrawOp::Kind::Fill;
                op.bounds = QRectF(0, y, frame.width, h);
                op.color = fill;
                frame.ops.push_back(std::move(op));
            }
            double x = 0;
            for (size_t i = 0; i < frames.size(); ++i) {
                const EdgeInsets pad = paddingFor(int(i));
                frame.append(std::move(frames[i]), x + pad.left, y + pad.top, false);
                x += widths[i];
            }
            y += h;
            boundaries.push_back(y);
        };

        if (m_header)
            layRow(*m_header, m_style.headerFill);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            QColor fill;
            if (!m_style.rowFills.empty())
                fill = m_style.rowFills[r % m_style.rowFills.size()];
            layRow(m_rows[r], fill);
        }
        frame.height = y;
        // The last row end is the table's bottom edge, not a gap between rows: ends at 20, 50 and
        // 80 leave breaks at 20 and 50.
        if (!boundaries.empty())
            boundaries.pop_back();
        for (double b : boundaries) {
            frame.addBreak(b);
            // The rule takes the bottom strip of the row above and adds no height: a 0.5 rule for
            // the boundary at 20 covers 19.5 to 20, so a cut there leaves it with the upper row.
            if (m_style.betweenRows.isVisible())
                addRule(frame, b - m_style.betweenRows.width, m_style.betweenRows);
        }
        if (m_style.top.isVisible())
            addRule(frame, 0, m_style.top);
        if (m_style.bottom.isVisible())
            addRule(frame, frame.height - m_style.bottom.width, m_style.bottom);
        return frame;
    }

private:
    EdgeInsets paddingFor(int column) const
    {
        const auto it = m_style.columnPadding.find(column);
        return it != m_style.columnPadding.end() ? it->second : m_style.cellPadding;
    }

    static void addRule(Frame& frame, double y, const TableRule& rule)
    {
        DrawOp op;
        op.kind = DrawOp::Kind::Fill;
        op.bounds = QRectF(0, y, frame.width, rule.width);
        op.color = rule.color;
        frame.ops.push_back(std::move(op));
    }

    std::vector<double> m_flex;
    std::optional<std::vector<BlockPtr>> m_header;
    std::vector<std::vector<BlockPtr>> m_rows;
    TableStyle m_style;
};

} // namespace

BlockPtr table(std::vector<double> columnFlex, std::optional<std::vector<BlockPtr>> header,
               std::vector<std::vector<BlockPtr>> rows, TableStyle style)
{
    return std::make_shared<TableBlock>(std::move(columnFlex), std::move(header), std::move(rows),
                                        std::move(style));
}

} // namespace torv::pdf
