/*
 * Draws a circular button in three layers: a base disc, a tint for the current interaction and the
 * glyph. Pressed, hover and focus states are read afresh at each paint, none is stored here.
 */
#include "ui/common/round_icon_button.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>

#include <cmath>

namespace torv {

RoundIconButton::RoundIconButton(const QString& glyph, const QString& tooltip, const Style& style,
                                 QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_style(style)
{
    setToolTip(tooltip);
    // The button has no text, so the tooltip also names it to assistive tools.
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover tint relies
    // on.
    setAttribute(Qt::WA_Hover);
    // Reached with Tab only; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

QSize RoundIconButton::sizeHint() const
{
    // The defaults give 18 + 2 * 6 = 30 pixels a side; a fractional sum is rounded up.
    const int side = int(std::ceil(m_style.icon + 2 * m_style.padding));
    return {side, side};
}

void RoundIconButton::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.color(ColorRole::SurfaceVariant));
    const QRectF circle = QRectF(rect());
    p.drawEllipse(circle);
    const InteractionStyle& tint = theme.styles().interaction;
    // Focus shows only once the keyboard moved it.
    const bool keyboardFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // Only one tint applies, and the order decides: pressed wins over hover, and hover over
    // keyboard focus.
    const qreal overlay = isDown()        ? tint.pressedOpacity
                          : underMouse()  ? tint.hoverOpacity * 2
                          : keyboardFocus ? tint.focusOpacity
                                          : 0;
    if (overlay > 0) {
        p.setBrush(withOpacity(theme.color(ColorRole::Primary), overlay));
        p.drawEllipse(circle);
    }
    QColor fg = theme.color(ColorRole::Text);
    // Disabling dims only the glyph; the disc keeps its full colour.
    if (!isEnabled())
        fg = withOpacity(fg, 0.4);
    MaterialIcons::paint(p, QRectF(m_style.padding, m_style.padding, m_style.icon, m_style.icon),
                         m_glyph, fg);
}

} // namespace torv
