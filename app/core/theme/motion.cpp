#include "core/theme/motion.h"

#include <QObject>
#include <QPointer>

namespace torv::motion {

namespace {

// Tells running animations that the switch went off.
class Switch : public QObject {
    Q_OBJECT
public:
    bool on = true;
Q_SIGNALS:
    void turnedOff();
};

Switch& theSwitch()
{
    static Switch instance;
    return instance;
}

void jumpToEnd(QAbstractAnimation* animation)
{
    if (animation->state() != QAbstractAnimation::Running)
        return;
    const int total = animation->totalDuration();
    if (total >= 0) {
        animation->setCurrentTime(total); // reaching the end stops it and emits finished()
        return;
    }
    // An endless loop has no end: it holds its first frame.
    animation->setCurrentTime(0);
    animation->pause();
}

} // namespace

bool enabled() { return theSwitch().on; }

void setEnabled(bool on)
{
    Switch& s = theSwitch();
    s.on = on;
    if (!on)
        Q_EMIT s.turnedOff();
}

void start(QAbstractAnimation* animation, QAbstractAnimation::DeletionPolicy policy)
{
    QPointer<QAbstractAnimation> guard(animation);
    QObject::connect(&theSwitch(), &Switch::turnedOff, animation, [guard] {
        if (guard)
            jumpToEnd(guard);
    });
    animation->start(policy);
    if (!enabled())
        jumpToEnd(animation);
}

} // namespace torv::motion

#include "motion.moc"
