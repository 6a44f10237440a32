/*
 * Implements the pieces the title bar is put together from: the empty area that moves the window,
 * the amber pill and the square glyph button. Both buttons take their measures from a style struct
 * and fix their size from it on construction. Their paintEvent picks the hover and pressed look
 * and reads the colours from the current theme at that moment. A glyph button tries the line
 * drawings first and falls back to the icon font for names they don't cover.
 */
#include "features/shell/title_bar_parts.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace torv {
namespace {

// The window buttons are drawn as lines in one square, not taken from the icon font, whose
// minimise bar sits on the bottom edge and whose cross is smaller than its square: so the
// three share a size and a centre line. Returns false for glyphs that are not window buttons.
bool paintWindowGlyph(QPainter& p, const QString& glyph, const QPointF& centre, qreal side,
                      qreal stroke, const QColor& colour)
{
    const QRectF box(centre.x() - side / 2, centre.y() - side / 2, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    bool drawn = true;
    // A pen is centred on its path, so the squares are pulled in by half its width. With a side of
    // 10 and a stroke of 1.2 that is 0.6, which puts their outer edge on the box.
    const qreal half = stroke / 2;
    if (glyph == QLatin1String("minimize")) {
        p.drawLine(QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y()));
    } else if (glyph == QLatin1String("crop_square")) {
        p.drawRect(box.adjusted(half, half, -half, -half));
    } else if (glyph == QLatin1String("filter_none")) {
        // Restore: a front square with the back one's corner showing above and to the right.
        const qreal shift = side * 0.22;
        // With side 10 and stroke 1.2 the shift is 2.2, so the front square runs from (0.6, 2.8)
        // to (7.2, 9.4). The polyline adds the back one's top and right sides, from (2.8, 0.6)
        // over (9.4, 0.6) to (9.4, 7.2).
        const QRectF front = box.adjusted(half, shift + half, -shift - half, -half);
        p.drawRect(front);
        p.drawPolyline(QPolygonF{QPointF(front.left() + shift, front.top() - shift),
                                 QPointF(box.right() - half, box.top() + half),
                                 QPointF(box.right() - half, front.bottom() - shift)});
    } else if (glyph == QLatin1String("close")) {
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
    } else {
        drawn = false;
    }
    // Also reached for an unknown glyph: the caller goes on painting with the same painter and
    // needs its own pen and brush back.
    p.restore();
    return drawn;
}

const QString kPillLabelText = QStringLiteral("Invoice Studio");

} // namespace

TitleDragArea::TitleDragArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("titleDragArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TitleDragArea::mousePressEvent(QMouseEvent* event)
{
    // The window system takes over the drag from here, so no mouse moves are handled. The handle
    // is null until the top-level window has a native one.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

// The base class is not called, since its default passes the event to mousePressEvent, which would
// start a window move.
void TitleDragArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

InvoiceStudioPill::InvoiceStudioPill(const Style& style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("invoiceStudio"));
    setText(kPillLabelText);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover); // repaints as the pointer comes and goes
    setToolTip(kPillLabelText);
    // Measured once, from m_style, which therefore has to be set in the initialiser list.
    setFixedSize(sizeHint());
}

QFont InvoiceStudioPill::labelFont() const
{
    return makeFont(m_style.labelSize, 700, m_style.letterSpacing);
}

QSize InvoiceStudioPill::sizeHint() const
{
    const Style& s = m_style;
    // With the default style 22 + 15 + 6 = 43 px plus the label. paintEvent places icon and label
    // by the same sums, so a change here has to be made there too.
    const qreal width = s.paddingH * 2 + s.icon + s.gap + textWidth(labelFont(), kPillLabelText);
    const qreal height = s.paddingV * 2 + qMax<qreal>(s.icon, QFontMetricsF(labelFont()).height());
    // Rounded up, so a fraction of a pixel doesn't cut the label.
    return QSize(qCeil(width), qCeil(height));
}

void InvoiceStudioPill::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor amber = currentTheme().color(ColorRole::Primary);
    const QColor ink = currentTheme().color(ColorRole::PrimaryInk);
    // Half a pixel in, so the 1 px border lies on whole pixels and stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Click feedback: a stronger fill while pressed, a light one under the pointer.
    const qreal fill =
        isDown() ? s.pressedFillOpacity : (underMouse() ? s.hoverFillOpacity : s.fillOpacity);
    paintRoundedBox(p, box, box.height() / 2, withOpacity(amber, fill),
                    withOpacity(ink, s.borderOpacity), 1);
    const qreal centreY = height() / 2.0;
    MaterialIcons::paint(p, QRectF(s.paddingH, centreY - s.icon / 2, s.icon, s.icon),
                         QStringLiteral("receipt_long"), ink);
    // By default the label starts at 11 + 15 + 6 = 32 px, which leaves the right padding free.
    drawTextCentredY(p, s.paddingH + s.icon + s.gap, centreY, labelFont(), ink, kPillLabelText);
}

TitleGlyphButton::TitleGlyphButton(const QString& glyph, const QString& tooltip, const Style& style,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_style(style)
{
    setToolTip(tooltip);
    // The button has no text, so assistive tools get the tooltip as its name.
    setAccessibleName(tooltip);
    setAttribute(Qt::WA_Hover); // repaints as the pointer comes and goes
    setFixedSize(sizeHint());
    // Clicking a title bar button leaves the keyboard focus where it was, and Tab passes it by.
    setFocusPolicy(Qt::NoFocus);
}

void TitleGlyphButton::setGlyph(const QString& glyph)
{
    m_glyph = glyph;
    update();
}

QSize TitleGlyphButton::sizeHint() const { return {m_style.side, m_style.side}; }

void TitleGlyphButton::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ColorRole glyph = s.glyph;
    if (underMouse() || isDown()) {
        const QColor fill = withOpacity(theme.color(s.hoverFill), s.hoverFillOpacity);
        // The settings style gets a 32 px box with rounded corners inside its 36 px square. Window
        // buttons have radius 0 and fill their whole square, so neighbours meet without a gap.
        if (s.hoverRadius > 0)
            paintRoundedBox(
                p,
                QRectF(rect()).adjusted(s.hoverInset, s.hoverInset, -s.hoverInset, -s.hoverInset),
                s.hoverRadius, fill);
        else
            p.fillRect(rect(), fill);
        glyph = s.hoverGlyph;
    }
    const QRectF box((width() - s.icon) / 2, (height() - s.icon) / 2, s.icon, s.icon);
    // The settings style keeps windowGlyph at 10 too, so the name decides: "close" is drawn and
    // ends here, "settings" gets false and goes on to the icon font.
    if (s.windowGlyph > 0 && paintWindowGlyph(p, m_glyph, box.center(), s.windowGlyph,
                                              s.windowStroke, theme.color(glyph)))
        return;
    if (s.outline > 0)
        MaterialIcons::paintOutline(p, box, m_glyph, theme.color(glyph), s.outline);
    else
        MaterialIcons::paint(p, box, m_glyph, theme.color(glyph));
}

} // namespace torv
