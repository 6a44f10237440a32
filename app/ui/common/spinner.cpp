/*
 * Draws an arc turned by an endless animation. makeTurn() hands each angle to a callback, which
 * stores it and asks for a repaint, and paintEvent() passes it to paintSpinnerArc(). Showing and
 * hiding the widget start and stop the animation.
 */
#include "ui/common/spinner.h"

#include "core/theme/motion.h"
#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace torv {

Spinner::Spinner(const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_turn(makeTurn(this, style.turnMs, [this](qreal angle) {
        m_angle = angle;
        update();
    }))
{
    setFixedSize(int(std::ceil(style.size)), int(std::ceil(style.size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Spinner::paintEvent(QPaintEvent*)
{
    const PaintingTheme painting(this);
    QPainter p(this);
    // The pen is centred on the path, so half the stroke and half a pixel for the soft edge stay
    // inside: size 22 and stroke 2 give an inset of 1.5 and a box of 19.
    const qreal inset = m_style.stroke / 2 + 0.5;
    const QRectF box(inset, inset, m_style.size - 2 * inset, m_style.size - 2 * inset);
    paintSpinnerArc(p, box, m_angle, currentTheme().color(m_style.role), m_style.stroke);
}

void Spinner::showEvent(QShowEvent*)
{
    // With motion off the arc is still painted, but stands still.
    if (motion::enabled())
        m_turn->start();
}

void Spinner::hideEvent(QHideEvent*) { m_turn->stop(); }

QVariantAnimation* makeTurn(QObject* owner, int turnMs, std::function<void(qreal)> onAngle)
{
    auto* turn = new QVariantAnimation(owner);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(turnMs);
    // Repeats until stopped; 360 and 0 degrees look the same, so the restart does not show.
    turn->setLoopCount(-1);
    // `owner` is also the context, so the callback may capture it: it is not called once the owner
    // is gone.
    QObject::connect(turn, &QVariantAnimation::valueChanged, owner,
                     [onAngle = std::move(onAngle)](const QVariant& v) { onAngle(v.toReal()); });
    return turn;
}

void paintSpinnerArc(QPainter& painter, const QRectF& box, qreal angle, const QColor& colour,
                     qreal stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // drawArc() counts in sixteenths of a degree, anticlockwise, so the minus sign turns the arc
    // clockwise: 90 degrees starts it at -1440.
    painter.drawArc(box, qRound(-angle * 16), 270 * 16);
    painter.restore();
}

} // namespace torv
