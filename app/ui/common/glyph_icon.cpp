/*
 * Paints one icon glyph in a theme colour; the colour is looked up at each paint, so the setters
 * only store their value and ask for a repaint.
 */
#include "ui/common/glyph_icon.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>

#include <cmath>

namespace torv {

GlyphIcon::GlyphIcon(const QString& name, qreal size, ColorRole role, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_role(role)
{
    // Rounded up so a fractional size is not cut off: 18.5 gives a 19-pixel widget.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphIcon::setGlyph(const QString& name)
{
    m_name = name;
    update();
}

void GlyphIcon::setColorRole(ColorRole role)
{
    m_role = role;
    update();
}

QColor GlyphIcon::colour() const { return currentTheme().color(m_role); }

void GlyphIcon::paintEvent(QPaintEvent*)
{
    const PaintingTheme painting(this);
    QPainter p(this);
    MaterialIcons::paint(p, QRectF(0, 0, m_size, m_size), m_name, colour());
}

} // namespace torv
