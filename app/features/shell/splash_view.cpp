/*
 * Builds the start-up view, a centred column of pulsing mark, wordmark and tag line, and fades it
 * in through an opacity effect that is removed at the end. The pulse runs on its own animation,
 * which stores a scale and requests a repaint, so it continues after the fade has finished.
 */
#include "features/shell/splash_view.h"

#include "branding/torvane_mark.h"
#include "branding/torvane_wordmark.h"
#include "core/theme/motion.h"
#include "ui/common/themed_label.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace torv {

PulsingMark::PulsingMark(qreal size, int periodMs, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(sizeHint());
    auto* pulse = new QVariantAnimation(this);
    pulse->setStartValue(0.97);
    pulse->setKeyValueAt(0.5, 1.03);
    pulse->setEndValue(0.97);
    // With the splash's period of 1200 ms one loop takes 2400 ms, and the key value at 0.5 puts
    // the largest scale at 1200 ms.
    pulse->setDuration(2 * periodMs); // there and back
    pulse->setEasingCurve(QEasingCurve::InOutSine);
    pulse->setLoopCount(-1);
    connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_scale = value.toReal();
        update();
    });
    motion::start(pulse);
}

// The factor must match the largest value of the pulse, or the mark would be clipped at its peak:
// 72 * 1.03 = 74.16 gives a side of 75.
QSize PulsingMark::sizeHint() const
{
    // Room for the largest scale.
    const int side = qCeil(m_size * 1.03);
    return {side, side};
}

void PulsingMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The scale is 1.0 until the animation reports its first value.
    const qreal side = m_size * m_scale;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    TorvaneMark::paint(p, box, false);
}

_SplashView::_SplashView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splash"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new PulsingMark(kMarkSize, kPulseMs), 0, Qt::AlignHCenter);
    column->addSpacing(26);
    column->addWidget(new TorvaneWordmark(0, 20), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addWidget(
        new ThemedLabel(QStringLiteral("Device disassembly made simple."), TextStyle::BodyMedium),
        0, Qt::AlignHCenter);
    column->addStretch(1);

    auto* opacity = new QGraphicsOpacityEffect(this);
    // Starts transparent, so a paint before the fade's first step does not flash the finished
    // view.
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    // The view is the parent, not the effect: removing the effect deletes it, and an animation
    // owned by it would be destroyed while still emitting finished.
    auto* fade = new QPropertyAnimation(opacity, "opacity", this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(kFadeMs);
    // Once opaque, paint without the effect's off-screen pass.
    connect(fade, &QAbstractAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    // Started last, so the finished handler is connected however soon the fade ends.
    motion::start(fade);
}

} // namespace torv
