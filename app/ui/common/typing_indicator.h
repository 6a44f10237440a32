#pragma once

#include "core/app_export.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace torv {

struct TypingIndicatorStyle {
    qreal dot = 7;
    qreal margin = 2.5; // on each side of a dot
    int delayMs = 180;  // per dot
    int fadeInMs = 350;
    int holdMs = 250;
    int fadeOutMs = 350;
    int frameMs = 33;
};

// Three amber dots, each fading in and out on its own cycle of 950 + 180 × i ms, so they
// drift apart over time.
class TORV_APP_EXPORT TypingIndicator : public QWidget {
    Q_OBJECT
public:
    using Style = TypingIndicatorStyle;
    static constexpr Style kStyle{};

    explicit TypingIndicator(QWidget* parent = nullptr);

    // Opacity of dot `index` (0..2) `elapsedMs` after the start.
    static qreal dotOpacity(int index, qint64 elapsedMs);
    static int cycleMs(int index)
    {
        return kStyle.fadeInMs + kStyle.holdMs + kStyle.fadeOutMs + kStyle.delayMs * index;
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QElapsedTimer m_clock;
    QTimer m_frames;
};

} // namespace torv
