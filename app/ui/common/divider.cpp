/*
 * Draws a line by filling a widget that is fixed in thickness and expands along its orientation.
 */
#include "ui/common/divider.h"

#include "core/theme/theme_runtime.h"

#include <QPainter>

namespace torv {

Divider::Divider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    // Read once, so a later theme change affects only the colour, which is fetched at each paint.
    // The cast drops fractions: 1.5 becomes 1.
    const int thickness = int(currentTheme().styles().interaction.dividerThickness);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(thickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(thickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), currentTheme().color(ColorRole::Outline));
}

} // namespace torv
