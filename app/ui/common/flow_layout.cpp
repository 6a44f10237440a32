/*
 * Arranges items in lines that wrap at the available width. arrange() does the work for both
 * heightForWidth(), which only measures, and setGeometry(), which also moves the items, so the
 * height promised to the parent comes from the same line breaks as the final placement. Items that
 * report themselves empty, such as hidden widgets, take no room and no gap.
 */
#include "ui/common/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace torv {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing, Qt::Alignment lineAlignment)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
    , m_lineAlignment(lineAlignment)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int FlowLayout::count() const { return int(m_items.size()); }

// value() gives null for an index out of range, which Qt relies on when it walks a layout.
QLayoutItem* FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // Each item can stand alone on a line, so the widest one sets the minimum width.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line when there is room for it.
    int w = 0;
    int h = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        w += (w > 0 ? m_hSpacing : 0) + item->sizeHint().width();
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    // Only the position and width of the area are used, so heightForWidth() can pass a height of
    // 0.
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Break into lines first, then place each line.
    QList<QList<QLayoutItem*>> lines(1);
    int lineWidth = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const int w = std::min(item->sizeHint().width(), std::max(area.width(), 1));
        const int next = lineWidth + (lineWidth > 0 ? m_hSpacing : 0) + w;
        // With width 100, gap 8 and three items of 40, the sums are 40, 88 and 136, so the third
        // starts a new line. The second test keeps an item from leaving an empty line before it.
        if (next > area.width() && !lines.last().isEmpty()) {
            lines.append(QList<QLayoutItem*>());
            lineWidth = w;
        } else {
            lineWidth = next;
        }
        lines.last().append(item);
    }
    int y = area.y();
    for (const auto& line : lines) {
        if (line.isEmpty())
            continue;
        int lineHeight = 0;
        int used = 0;
        for (QLayoutItem* item : line) {
            lineHeight = std::max(lineHeight, item->sizeHint().height());
            used += (used > 0 ? m_hSpacing : 0) + std::min(item->sizeHint().width(), area.width());
        }
        int x = area.x();
        // QRect::right() is the last pixel inside, hence the 1: for x 0, width 100 and 88 used,
        // the line starts at 99 + 1 - 88 = 12.
        if (m_lineAlignment & Qt::AlignRight)
            x = area.right() + 1 - used;
        for (QLayoutItem* item : line) {
            const QSize hint = item->sizeHint();
            const int w = std::min(hint.width(), area.width());
            if (apply)
                item->setGeometry(QRect(x, y + (lineHeight - hint.height()) / 2, w, hint.height()));
            x += w + m_hSpacing;
        }
        y += lineHeight + m_vSpacing;
    }
    // Drops the gap added after the last line: two lines of 20 with gap 8 bring y to 56, and the
    // height is 48.
    const int height = y - area.y() - (y > area.y() ? m_vSpacing : 0);
    const QMargins m = contentsMargins();
    return height + m.top() + m.bottom();
}

} // namespace torv
