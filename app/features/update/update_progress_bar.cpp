/*
 * Paints the download bar and formats its percentage. setProgress() stores a clamped value and
 * lets updateSweep() start or stop the animation, whose ticks move m_sweep and request a repaint.
 * paintEvent() then draws from m_progress or m_sweep, whichever applies.
 */
#include "features/update/update_progress_bar.h"

#include "core/theme/theme_runtime.h"
#include "core/theme/torv_theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace torv {
namespace {

constexpr int kSweepMs = 1400;
constexpr qreal kSegment = 0.3; // of the width

} // namespace

QString progressPercent(double progress)
{
    // For example 0.456 becomes 45.6 and then "46%", and 1.7 is held at "100%".
    const double percent = std::clamp(progress * 100.0, 0.0, 100.0);
    return QString::number(std::lround(percent)) + QLatin1Char('%');
}

UpdateProgressBar::UpdateProgressBar(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kSweepMs);
    // -1 repeats the sweep until stop() is called.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_sweep = value.toReal();
        update();
    });
}

void UpdateProgressBar::setProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    updateSweep();
    update();
}

void UpdateProgressBar::updateSweep()
{
    // The sweep runs only while it can be seen. A bar set to 0 before it is shown starts in
    // showEvent(), and hideEvent() stops it.
    const bool run = isIndeterminate() && isVisible();
    if (run && m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
    else if (!run)
        m_animation->stop();
}

void UpdateProgressBar::showEvent(QShowEvent*) { updateSweep(); }

void UpdateProgressBar::hideEvent(QHideEvent*) { updateSweep(); }

void UpdateProgressBar::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    p.setBrush(theme.color(ColorRole::SurfaceVariant));
    p.drawRoundedRect(track, radius, radius);

    QRectF fill = track;
    if (isIndeterminate()) {
        // The segment enters from the left edge and leaves past the right one.
        const qreal width = track.width() * kSegment;
        // On a bar 200 wide the segment is 60 wide and its left edge is at -60 + m_sweep * 260:
        // -60 at 0, 70 at 0.5 and 200 at 1. Cutting it to the track leaves nothing to paint at
        // either end.
        fill = QRectF(-width + m_sweep * (track.width() + width), 0, width, track.height())
                   .intersected(track);
    } else {
        fill.setWidth(track.width() * m_progress);
    }
    if (fill.width() <= 0)
        return;
    // Clipping the full track shape, rather than drawing a narrower rounded rectangle, keeps the
    // ends right even when the fill is narrower than the radius.
    p.setClipRect(fill);
    p.setBrush(theme.color(ColorRole::Primary));
    // The fill keeps the track's round ends where it reaches them.
    p.drawRoundedRect(track, radius, radius);
}

} // namespace torv
