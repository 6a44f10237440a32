/*
 * Draws a progress bar that glides to each new value. setProgress() stores the target and starts
 * the animation, whose ticks move the shown value that paintEvent reads. Target and shown value
 * therefore differ while it runs.
 */
#include "features/teardown/progress_track.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace torv {

ProgressTrack::ProgressTrack(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toDouble();
        update();
    });
}

// Values outside 0 to 1 are clamped. The fill colour changes at once and is not animated.
void ProgressTrack::setProgress(double value, ColorRole fill)
{
    value = std::clamp(value, 0.0, 1.0);
    m_fill = fill;
    // For an unchanged target a repaint is enough to show a new colour, and an animation already
    // under way carries on undisturbed.
    if (value == m_target) {
        update();
        return;
    }
    m_target = value;
    m_animation->stop();
    // Starts from what is on screen, not from the old target: if 0.3 is shown on the way to 0.5
    // and 0.7 comes in, the bar runs from 0.3 to 0.7 without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(value);
    motion::start(m_animation);
}

void ProgressTrack::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const TorvTheme& theme = currentTheme();
    const qreal r = height() / 2.0;
    p.setBrush(withOpacity(theme.color(ColorRole::Outline), 0.5));
    p.drawRoundedRect(rect(), r, r);
    const qreal w = width() * m_shown;
    if (w > 0) {
        p.setBrush(theme.color(m_fill));
        // The fill is at least as wide as it is high, so its round ends keep their shape: 1 % of
        // 300 pixels is 3, drawn as a 6-pixel dot. At 0 nothing is drawn.
        p.drawRoundedRect(QRectF(0, 0, std::max(w, qreal(height())), height()), r, r);
    }
}

} // namespace torv
