/*
 * Draws the brand mark at a scale that an endless animation moves up and down. Each animation step
 * stores the new scale and requests a repaint, and paintEvent centres the scaled mark in a widget
 * of fixed size, so the surrounding layout does not move with the pulse.
 */
#include "features/shell/pulsing_mark.h"

#include "branding/torvane_mark.h"
#include "core/theme/motion.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace torv {

PulsingMark::PulsingMark(const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_scale(style.smallest)
{
    // sizeHint reads m_style, which the initialiser list has already set.
    setFixedSize(sizeHint());
    auto* pulse = new QVariantAnimation(this);
    pulse->setStartValue(style.smallest);
    pulse->setKeyValueAt(0.5, style.largest);
    pulse->setEndValue(style.smallest);
    pulse->setDuration(2 * style.periodMs); // there and back
    // The curve applies to the whole loop, not to each half: the mark changes slowly near its
    // smallest scale and fastest as it passes the largest.
    pulse->setEasingCurve(QEasingCurve::InOutSine);
    pulse->setLoopCount(-1);
    connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    motion::start(pulse);
}

QSize PulsingMark::sizeHint() const
{
    // Room for the largest scale.
    const int side = qCeil(m_style.size * m_style.largest);
    // With the default style, 72 * 1.03 = 74.16, rounded up to 75.
    return {side, side};
}

void PulsingMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal side = m_style.size * m_scale;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    TorvaneMark::paint(p, box, false);
}

} // namespace torv
