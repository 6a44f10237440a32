#pragma once

#include "core/app_export.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace torv {

struct AmbientBackgroundGlowTimeline {
    int durationMs;
    qreal scaleFrom;
    qreal scaleTo;
    int fadeInMs; // opacity 0 → 1 over the start of the timeline
};

struct AmbientBackgroundGlow {
    qreal diameter;
    qreal offsetX; // amber: left of the left edge; teal: right of the right edge
    qreal offsetY; // amber: above the top edge; teal: below the bottom edge
    qreal darkOpacity;
    qreal lightOpacity;
    AmbientBackgroundGlowTimeline timeline;
};

struct AmbientBackgroundGlowFrame {
    qreal scale;
    qreal opacity;
};

// The animated backdrop of the home screen: a vertical gradient, a dot grid and two slow
// glows (amber top left, teal bottom right). It ignores the pointer.
class TORV_APP_EXPORT AmbientBackground : public QWidget {
    Q_OBJECT
public:
    // One glow's timeline: runs forward over `durationMs`, then backward, without end.
    using GlowTimeline = AmbientBackgroundGlowTimeline;
    using Glow = AmbientBackgroundGlow;
    static constexpr Glow kAmberGlow{560, 120, 180, 0.16, 0.10, {8000, 0.92, 1.12, 1200}};
    static constexpr Glow kTealGlow{620, 160, 220, 0.12, 0.08, {10000, 1.1, 0.9, 1400}};
    static constexpr int kGridStep = 30;
    static constexpr qreal kDotRadius = 1;
    static constexpr qreal kDotOpacity = 0.022;
    static constexpr int kFrameMs = 33;

    using GlowFrame = AmbientBackgroundGlowFrame;
    static GlowFrame glowAt(const GlowTimeline& timeline, qint64 elapsedMs);

    explicit AmbientBackground(QWidget* parent = nullptr);

    // Freezes the animation at `elapsedMs` (screenshots, tests); nothing = run live.
    void setFrozenTime(std::optional<qint64> elapsedMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 elapsed() const;
    const QPixmap& backdrop();

    QElapsedTimer m_clock;
    QTimer m_frames;
    std::optional<qint64> m_frozen;
    QPixmap m_backdrop;
    bool m_backdropDark = true;
};

} // namespace torv
