/*
 * Swaps the button's icon for a spinner drawn frame by frame into a pixmap while busy, and puts
 * the idle text and glyph back afterwards. The turn animation feeds the angle, and the busy flag
 * decides whether a tick may touch the icon.
 */
#include "ui/common/busy_button.h"

#include "core/theme/motion.h"
#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/buttons.h"
#include "ui/common/spinner.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace torv {

BusyButton::BusyButton(const QString& text, ButtonVariant variant, const QString& glyph,
                       const Style& style, QWidget* parent)
    : QPushButton(text, parent)
    , m_variant(variant)
    , m_idleText(text)
    , m_glyph(glyph)
    , m_style(style)
    , m_turn(makeTurn(this, style.turnMs, [this](qreal angle) {
        m_angle = angle;
        // A tick outside the busy state must not paint, or it would replace the idle glyph.
        if (m_busy)
            paintSpinnerFrame();
    }))
{
    setButtonVariant(this, variant);
    setButtonGlyph(this, variant, glyph);
}

void BusyButton::setIdleText(const QString& text)
{
    // Remembered even while busy; the text then appears when setBusy(false) restores it.
    m_idleText = text;
    if (!m_busy)
        setText(text);
}

void BusyButton::paintSpinnerFrame()
{
    const qreal size = m_style.spinnerSize;
    const qreal stroke = m_style.spinnerStroke;
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels to stay sharp on scaled screens: a size of 18 at a ratio of 1.5 gives
    // 27 by 27 pixels, still drawn in coordinates of 18.
    QPixmap frame(QSize(qRound(size * dpr), qRound(size * dpr)));
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    // Inset by the stroke so the line is not clipped: size 18 and stroke 2 leave a 14 by 14 box at
    // (2, 2).
    paintSpinnerArc(p, QRectF(stroke, stroke, size - 2 * stroke, size - 2 * stroke), m_angle,
                    ThemePin::themeFor(this).color(buttonLabelRole(m_variant)), stroke);
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    // The same frame for the disabled state: a busy button is disabled but must not look greyed.
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    icon.addPixmap(frame, QIcon::Disabled);
    setIcon(icon);
}

void BusyButton::setBusy(bool busy, const QString& busyText)
{
    // Set first, because the animation's ticks and setIdleText both go by this flag.
    m_busy = busy;
    setButtonBusy(this, busy);
    setEnabled(!busy);
    if (busy) {
        setText(busyText);
        const int side = qRound(m_style.spinnerSize);
        setIconSize(QSize(side, side));
        // Draws the first frame at once, so the old glyph does not linger until the animation
        // ticks.
        paintSpinnerFrame();
        motion::start(m_turn);
    } else {
        m_turn->stop();
        setText(m_idleText);
        setButtonGlyph(this, m_variant, m_glyph);
    }
}

} // namespace torv
