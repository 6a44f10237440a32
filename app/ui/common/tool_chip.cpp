/*
 * Measures and paints a small tag with an icon and a name. sizeHint() adds up padding, icon, gap
 * and text, and paintEvent() places them at the same offsets, so the two must change together.
 */
#include "ui/common/tool_chip.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace torv {

ToolChip::ToolChip(const QString& name, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_style(style)
{
    setFont(makeFont(style.textSize, 400));
    // Keeps layouts from stretching the chip, which would leave an empty stretch after the name.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToolChip::sizeHint() const
{
    const Style& s = m_style;
    const QFontMetricsF fm(font());
    // The default style adds 2 * 10 + 13 + 6 = 39 to the width of the name.
    const qreal w = 2 * s.paddingH + s.icon + s.gap + fm.horizontalAdvance(m_name);
    const qreal h = 2 * s.paddingV + std::max(s.icon, fm.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void ToolChip::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    paintRoundedBox(p, rect(), s.radius, theme.color(ColorRole::SurfaceVariant),
                    theme.color(ColorRole::Outline), 1);
    // Dividing by 2.0 keeps the half pixel of an odd height: 29 gives 14.5.
    const qreal cy = height() / 2.0;
    MaterialIcons::paint(p, QRectF(s.paddingH, cy - s.icon / 2, s.icon, s.icon),
                         QStringLiteral("build"), theme.color(ColorRole::PrimaryInk));
    drawTextCentredY(p, s.paddingH + s.icon + s.gap, cy, font(), theme.color(ColorRole::Text),
                     m_name);
}

} // namespace torv
