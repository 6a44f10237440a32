/*
 * Draws a checkable pill-shaped button. QAbstractButton keeps the checked state and handles clicks
 * and keys; this class adds the size and the picture. Measuring and drawing both use chipFont(),
 * so the label fits the width that sizeHint() asks for.
 */
#include "features/invoice/screens/filter_chip.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QPainter>

namespace torv {
namespace {

QFont chipFont() { return makeFont(13, 600); }

} // namespace

FilterChip::FilterChip(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() tint relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

QSize FilterChip::sizeHint() const
{
    // Leaves 14 pixels on each side: a text 50.2 wide gives 51 + 28 = 79.
    return {int(std::ceil(textWidth(chipFont(), text()))) + 28, 32};
}

void FilterChip::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the strokes inside the widget: the 2 pixel ring, centred 1.5 pixels in,
    // covers 0.5 to 2.5.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool keyboardFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.color(ColorRole::Primary));
    } else {
        p.setPen(QPen(theme.color(ColorRole::ControlBorder), 1));
        p.setBrush(underMouse() ? withOpacity(theme.color(ColorRole::Text), 0.06)
                                : QColor(Qt::transparent));
    }
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // The ring for keyboard focus only, as the studio's tabs: a click shows the fill.
    if (keyboardFocus) {
        p.setPen(QPen(theme.color(ColorRole::PrimaryInk), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    }
    const QFont font = chipFont();
    const QColor ink = theme.color(isChecked() ? ColorRole::OnPrimary : ColorRole::Text);
    drawTextCentredY(p, (width() - textWidth(font, text())) / 2, height() / 2.0, font, ink, text());
}

} // namespace torv
