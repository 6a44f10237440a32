#pragma once

#include "core/app_export.h"

#include <QEasingCurve>

class QAbstractAnimation;
class QWidget;

namespace torv {

struct FadeInStyle {
    int durationMs = 400;
    int delayMs = 0; // transparent until then
    QEasingCurve easing = QEasingCurve::Linear;
};

// Fades `widget` in from fully transparent through an opacity effect, which is dropped once
// the widget is opaque so it paints without the effect's off-screen pass afterwards.
// The animation belongs to `widget` and is started through the motion switch.
TORV_APP_EXPORT QAbstractAnimation* fadeIn(QWidget* widget, const FadeInStyle& style);

} // namespace torv
