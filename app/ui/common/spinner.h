#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

namespace torv {

struct SpinnerStyle {
    qreal size = 22;
    qreal stroke = 2;
    ColorRole role = ColorRole::Primary;
    int turnMs = 1000;
};

// The theme's progress indicator: an arc turning without end.
class TORV_APP_EXPORT Spinner : public QWidget {
    Q_OBJECT
public:
    using Style = SpinnerStyle;

    explicit Spinner(const Style& style = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Style m_style;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

// An endless turn from 0 to 360 degrees every `turnMs`, handing each angle to `onAngle`;
// owned by `owner`, not started.
QVariantAnimation* makeTurn(QObject* owner, int turnMs, std::function<void(qreal)> onAngle);

// The spinner's arc (three quarters of a circle) inside `box`, turned by `angle` degrees.
void paintSpinnerArc(QPainter& painter, const QRectF& box, qreal angle, const QColor& colour,
                     qreal stroke);

} // namespace torv
