#pragma once

#include "core/app_export.h"

#include <QWidget>

class QVariantAnimation;

namespace torv {

// A thin bar with round ends, amber on the surface variant: filled to the progress when it
// is above 0, otherwise a segment sweeping across without end (the size is not known yet).
class TORV_APP_EXPORT UpdateProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 8;

    explicit UpdateProgressBar(QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }
    bool isIndeterminate() const { return m_progress <= 0.0; }

    QSize sizeHint() const override { return {240, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSweep();

    double m_progress = 0.0;
    qreal m_sweep = 0.0; // 0…1, where the indeterminate segment is
    QVariantAnimation* m_animation;
};

// The percentage under the bar: the progress × 100, clamped to 0…100, rounded, then "%".
TORV_APP_EXPORT QString progressPercent(double progress);

} // namespace torv
