/*
 * Paints a cached backdrop of gradient and dots, then two moving glows on top of it. A timer only
 * requests repaints; each paint derives the glow size and opacity from the elapsed time, so
 * skipped frames do no harm. The timer runs while the widget is shown, motion is enabled and no
 * frozen time is set.
 */
#include "ui/common/ambient_background.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace torv {

AmbientBackground::GlowFrame AmbientBackground::glowAt(const GlowTimeline& timeline,
                                                       qint64 elapsedMs)
{
    const qint64 d = timeline.durationMs;
    // Folds endless time into a there-and-back run. With a duration of 8000, an elapsed 10000 lies
    // in the backward half and gives t = 6000; eased progress is then 0.9375, and a scale from
    // 0.92 to 1.12 comes to 1.1075.
    const qint64 p = elapsedMs % (2 * d);
    const qreal t = qreal(p < d ? p : 2 * d - p); // position on the timeline, in ms
    static const QEasingCurve easeInOut(QEasingCurve::InOutCubic);
    const qreal scale = timeline.scaleFrom +
                        (timeline.scaleTo - timeline.scaleFrom) * easeInOut.valueForProgress(t / d);
    // Since t also falls back to 0, the glow fades out at the end of each backward run: with a
    // 1200 ms fade, t = 600 gives 0.5 in both directions.
    const qreal opacity = std::min<qreal>(1.0, t / timeline.fadeInMs);
    return {scale, opacity};
}

AmbientBackground::AmbientBackground(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then skips clearing the background before a paint, which works because the backdrop
    // covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, [this] {
        // The cache check compares only size and darkness, so a change of colours within the same
        // brightness needs this explicit reset.
        m_backdrop = QPixmap();
        update();
    });
}

void AmbientBackground::setFrozenTime(std::optional<qint64> elapsedMs)
{
    m_frozen = elapsedMs;
    if (m_frozen)
        m_frames.stop();
    else if (isVisible() && motion::enabled())
        m_frames.start();
    update();
}

// The order sets the priority: a frozen time wins even when motion is disabled. The still value of
// 8000 ms lies past both fade-ins, 1200 and 1400 ms.
qint64 AmbientBackground::elapsed() const
{
    if (m_frozen)
        return *m_frozen;
    // A still frame: both glows at the turn of their timelines, fully visible.
    if (!motion::enabled() || !m_clock.isValid())
        return kAmberGlow.timeline.durationMs;
    return m_clock.elapsed();
}

const QPixmap& AmbientBackground::backdrop()
{
    const TorvTheme& theme = currentTheme();
    const qreal dpr = devicePixelRatioF();
    // The pixmap is measured in device pixels: a 400 by 300 widget at ratio 1.5 needs 600 by 450.
    // Moving to a screen with another ratio therefore rebuilds it.
    if (!m_backdrop.isNull() && m_backdrop.size() == size() * dpr &&
        m_backdropDark == theme.isDark())
        return m_backdrop;
    m_backdropDark = theme.isDark();
    m_backdrop = QPixmap(size() * dpr);
    // Must be set before the painter opens, so that the drawing below can use widget coordinates.
    m_backdrop.setDevicePixelRatio(dpr);
    QPainter p(&m_backdrop);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, theme.color(ColorRole::AmbientTop));
    gradient.setColorAt(1, theme.color(ColorRole::AmbientBottom));
    p.fillRect(rect(), gradient);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(theme.color(ColorRole::AmbientDot), kDotOpacity));
    for (int y = 0; y <= height(); y += kGridStep) {
        for (int x = 0; x <= width(); x += kGridStep)
            p.drawEllipse(QPointF(x, y), kDotRadius, kDotRadius);
    }
    return m_backdrop;
}

void AmbientBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, backdrop());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const TorvTheme& theme = currentTheme();
    const bool dark = theme.isDark();
    const qint64 t = elapsed();
    auto paintGlow = [&](const Glow& glow, const QColor& colour, const QPointF& centre) {
        const GlowFrame frame = glowAt(glow.timeline, t);
        if (frame.opacity <= 0)
            return;
        const qreal radius = glow.diameter / 2 * frame.scale;
        QRadialGradient fill(centre, radius);
        fill.setColorAt(
            0, withOpacity(colour, (dark ? glow.darkOpacity : glow.lightOpacity) * frame.opacity));
        fill.setColorAt(1, withOpacity(colour, 0));
        p.setBrush(fill);
        p.drawEllipse(centre, radius, radius);
    };
    const qreal ar = kAmberGlow.diameter / 2;
    // The offsets refer to the glow's bounding square, hence the added radius: amber is centred at
    // (160, 100), and teal at 150 left of the right edge and 90 above the bottom. Scaling leaves
    // the centres in place.
    paintGlow(kAmberGlow, theme.color(ColorRole::Primary),
              QPointF(-kAmberGlow.offsetX + ar, -kAmberGlow.offsetY + ar));
    const qreal tr = kTealGlow.diameter / 2;
    paintGlow(kTealGlow, theme.color(ColorRole::Secondary),
              QPointF(width() + kTealGlow.offsetX - tr, height() + kTealGlow.offsetY - tr));
}

void AmbientBackground::showEvent(QShowEvent*)
{
    // Restarts the clock on each show, so the glows fade in from nothing again.
    m_clock.start();
    if (motion::enabled() && !m_frozen)
        m_frames.start();
}

void AmbientBackground::hideEvent(QHideEvent*) { m_frames.stop(); }

void AmbientBackground::resizeEvent(QResizeEvent*) { m_backdrop = QPixmap(); }

} // namespace torv
