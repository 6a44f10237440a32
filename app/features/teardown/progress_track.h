#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QWidget>

class QVariantAnimation;

namespace torv {

// The page's progress bar: 6 pixels high with round ends on the outline colour at 50 %,
// filled in amber (teal when finished). A new value animates from the shown one over 350 ms.
class TORV_APP_EXPORT ProgressTrack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 6;
    static constexpr int kAnimationMs = 350;

    explicit ProgressTrack(QWidget* parent = nullptr);

    void setProgress(double value, ColorRole fill);
    double target() const { return m_target; }
    double shown() const { return m_shown; }
    ColorRole fillRole() const { return m_fill; }

    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_target = 0;
    double m_shown = 0;
    ColorRole m_fill = ColorRole::Primary;
    QVariantAnimation* m_animation;
};

} // namespace torv
