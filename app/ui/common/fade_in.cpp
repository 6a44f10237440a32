/*
 * Builds an opacity animation for a widget, behind a pause if a delay is asked for.
 */
#include "ui/common/fade_in.h"

#include "core/theme/motion.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

namespace torv {

QAbstractAnimation* fadeIn(QWidget* widget, const FadeInStyle& style)
{
    auto* opacity = new QGraphicsOpacityEffect(widget);
    // Set before the start, so the widget stays hidden through the pause.
    opacity->setOpacity(0);
    widget->setGraphicsEffect(opacity);
    auto* fade = new QPropertyAnimation(opacity, "opacity");
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(style.durationMs);
    fade->setEasingCurve(style.easing);
    // What is started and returned: the bare fade or the group, so finished follows both pause and
    // fade.
    QAbstractAnimation* whole = fade;
    if (style.delayMs > 0) {
        auto* sequence = new QSequentialAnimationGroup(widget);
        sequence->addPause(style.delayMs);
        sequence->addAnimation(fade);
        whole = sequence;
    } else {
        // In the other branch the group owns the fade.
        fade->setParent(widget);
    }
    QObject::connect(whole, &QAbstractAnimation::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    motion::start(whole);
    return whole;
}

} // namespace torv
