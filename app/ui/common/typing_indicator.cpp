/*
 * Draws the three dots purely from elapsed time. Showing the widget restarts m_clock and, with
 * motion enabled, m_frames; each tick only requests a repaint, and paintEvent turns the clock into
 * an opacity per dot through dotOpacity. Hiding stops the ticks, so a hidden indicator costs no
 * repaints.
 */
#include "ui/common/typing_indicator.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>

#include <cmath>

namespace torv {

TypingIndicator::TypingIndicator(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setInterval(kStyle.frameMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// Subtracts each phase length in turn, so t is time into the current phase. Dot 1 at 1000 ms: the
// cycle is 1130, less its 180 delay leaves 820, less 350 and 250 leaves 220, giving 1 - 220/350,
// about 0.37.
qreal TypingIndicator::dotOpacity(int index, qint64 elapsedMs)
{
    const Style& s = kStyle;
    qint64 t = elapsedMs % cycleMs(index);
    t -= qint64(s.delayMs) * index;
    if (t < 0)
        return 0;
    if (t < s.fadeInMs)
        return qreal(t) / s.fadeInMs;
    t -= s.fadeInMs;
    if (t < s.holdMs)
        return 1;
    t -= s.holdMs;
    if (t < s.fadeOutMs)
        return 1 - qreal(t) / s.fadeOutMs;
    return 0;
}

QSize TypingIndicator::sizeHint() const
{
    const qreal cell = kStyle.dot + 2 * kStyle.margin;
    return {int(std::ceil(3 * cell)), int(std::ceil(kStyle.dot))};
}

void TypingIndicator::paintEvent(QPaintEvent*)
{
    const QColor amber = currentTheme().color(ColorRole::Primary);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Motion is checked on every paint too, and an unstarted clock has no usable elapsed time.
    const bool still = !motion::enabled() || !m_clock.isValid();
    const qint64 elapsed = still ? 0 : m_clock.elapsed();
    const qreal cell = kStyle.dot + 2 * kStyle.margin;
    for (int i = 0; i < 3; ++i) {
        // A still frame shows every dot, so the indicator stays recognisable.
        const qreal opacity = still ? 1.0 : dotOpacity(i, elapsed);
        p.setBrush(withOpacity(amber, opacity));
        const qreal cx = i * cell + kStyle.margin + kStyle.dot / 2;
        p.drawEllipse(QPointF(cx, kStyle.dot / 2), kStyle.dot / 2, kStyle.dot / 2);
    }
}

void TypingIndicator::showEvent(QShowEvent*)
{
    m_clock.start();
    if (motion::enabled())
        m_frames.start();
}

void TypingIndicator::hideEvent(QHideEvent*) { m_frames.stop(); }

} // namespace torv
