#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// Shown while the gate is booting: the pulsing mark, the name and the tag line, fading in.
// No time-out: it stays until the first evaluation decides.
class TORV_APP_EXPORT _SplashView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 400;
    static constexpr int kPulseMs = 1200;
    static constexpr qreal kMarkSize = 72;

    explicit _SplashView(QWidget* parent = nullptr);
};

// The brand mark scaling between 0.97 and 1.03 and back, without end.
class TORV_APP_EXPORT PulsingMark : public QWidget {
    Q_OBJECT
public:
    PulsingMark(qreal size, int periodMs, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    qreal scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    qreal m_scale = 1.0;
};

} // namespace torv
