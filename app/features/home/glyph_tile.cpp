/*
 * Paints a fixed-size square of faint accent colour with a glyph on top, looking its colours up at
 * each paint so that a repaint picks up the current theme.
 */
#include "features/home/glyph_tile.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QPainter>

namespace torv {

GlyphTile::GlyphTile(const QString& glyph, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_style(style)
{
    setFixedSize(style.side, style.side);
}

void GlyphTile::paintEvent(QPaintEvent*)
{
    const PaintingTheme painting(this);
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRoundedBox(p, rect(), m_style.radius,
                    withOpacity(theme.color(m_style.accent), m_style.tint));
    // Half the leftover space goes on each side: in the default 34 px tile an 18 px glyph starts
    // at (34 - 18) / 2 = 8.
    const qreal g = m_style.glyph;
    MaterialIcons::paint(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g), m_glyph,
                         theme.color(m_style.ink));
}

} // namespace torv
