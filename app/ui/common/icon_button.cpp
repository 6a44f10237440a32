/*
 * Draws a round button from its state at paint time: first the tint circle, then the glyph centred
 * over it. The size is fixed at construction from the splash radius, and clicking is left to
 * QAbstractButton.
 */
#include "ui/common/icon_button.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>

#include <cmath>

namespace torv {

IconButton::IconButton(const QString& glyph, const QString& tooltip, ColorRole role,
                       const Style& style, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_role(role)
    , m_style(style)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint on enter and leave, which the hover tint needs.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

QSize IconButton::sizeHint() const
{
    // The diameter of the tint circle: a radius of 18 gives 36 pixels.
    const int side = int(std::ceil(2 * m_style.splashRadius));
    return {side, side};
}

void IconButton::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const InteractionStyle& tint = theme.styles().interaction;
    // Qt sets this window attribute when the keyboard moves the focus, so focus gained otherwise
    // shows no tint.
    const bool keyboardFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // The first state that holds wins, so a pressed button under the pointer gets only the pressed
    // tint.
    const qreal overlay = isDown()        ? tint.pressedOpacity
                          : underMouse()  ? tint.hoverOpacity * 2
                          : keyboardFocus ? tint.focusOpacity * 1.5
                                          : 0;
    if (overlay > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(theme.color(ColorRole::Primary), overlay));
        p.drawEllipse(QRectF(rect()));
    }
    QColor fg = theme.color(m_role);
    if (!isEnabled())
        fg = withOpacity(fg, 0.4);
    const qreal x = (width() - m_style.icon) / 2;
    const qreal y = (height() - m_style.icon) / 2;
    const QRectF box(x, y, m_style.icon, m_style.icon);
    if (m_style.outlined)
        MaterialIcons::paintOutline(p, box, m_glyph, fg, 1.3);
    else
        MaterialIcons::paint(p, box, m_glyph, fg);
}

} // namespace torv
