/*
 * Shows a filled button whose icon gives way to a turning spinner. setBusy() disables the button
 * and starts an endless animation, whose ticks store the angle and have paintSpinnerFrame() render
 * a new icon. The idle text and glyph are kept as members, because the button's own are
 * overwritten meanwhile.
 */
#include "features/shell/busy_button.h"

#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_style.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace torv {
namespace {

constexpr qreal kStroke = 2;
constexpr int kTurnMs = 1100;

// The spinner's arc at `angle` degrees, in the colour of the label on amber.
QPixmap spinnerFrame(qreal size, qreal angle, qreal devicePixelRatio)
{
    // Allocated in device pixels but drawn in logical ones: size 20 at a ratio of 1.5 gives 30 x
    // 30 pixels.
    QPixmap pixmap(QSize(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(currentTheme().color(ColorRole::OnPrimary), kStroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The pen is centred on the arc, so half its width falls outside the box; the inset keeps it
    // from being clipped.
    const QRectF box(kStroke, kStroke, size - 2 * kStroke, size - 2 * kStroke);
    // Qt counts in sixteenths of a degree, counter-clockwise, so the minus turns the arc
    // clockwise. Its span of 270 degrees leaves a quarter open.
    p.drawArc(box, qRound(-angle * 16), 270 * 16);
    return pixmap;
}

} // namespace

BusyButton::BusyButton(const QString& text, const QString& glyph, qreal spinnerSize,
                       QWidget* parent)
    : QPushButton(text, parent)
    , m_idleText(text)
    , m_glyph(glyph)
    , m_spinnerSize(spinnerSize)
    , m_turn(new QVariantAnimation(this))
{
    setButtonVariant(this, ButtonVariant::Filled);
    if (!glyph.isEmpty()) {
        setIcon(MaterialIcons::icon(glyph, ColorRole::OnPrimary));
        setIconSize(QSize(18, 18));
    }
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        // A tick while idle must not replace the glyph.
        if (m_busy)
            paintSpinnerFrame();
    });
}

void BusyButton::setIdleText(const QString& text)
{
    // While busy the text is only remembered; setBusy(false) shows it.
    m_idleText = text;
    if (!m_busy)
        setText(text);
}

void BusyButton::paintSpinnerFrame()
{
    // The same frame for the disabled state: a busy button is disabled but must not look greyed.
    const QPixmap frame = spinnerFrame(m_spinnerSize, m_angle, devicePixelRatioF());
    QIcon icon;
    icon.addPixmap(frame, QIcon::Normal);
    icon.addPixmap(frame, QIcon::Disabled);
    setIcon(icon);
}

void BusyButton::setBusy(bool busy, const QString& busyText)
{
    m_busy = busy;
    setEnabled(!busy);
    if (busy) {
        setText(busyText);
        setIconSize(QSize(qRound(m_spinnerSize), qRound(m_spinnerSize)));
        // Drawn at once, so the spinner does not wait for the first tick.
        paintSpinnerFrame();
        motion::start(m_turn);
    } else {
        m_turn->stop();
        setText(m_idleText);
        // With no glyph, the empty icon removes the last spinner frame.
        setIcon(m_glyph.isEmpty() ? QIcon() : MaterialIcons::icon(m_glyph, ColorRole::OnPrimary));
        setIconSize(QSize(18, 18));
    }
}

} // namespace torv
