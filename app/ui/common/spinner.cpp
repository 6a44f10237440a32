#include "ui/common/spinner.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace torv {

Spinner::Spinner(qreal size, qreal stroke, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_stroke(stroke)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
    });
}

void Spinner::setColor(const QColor& colour)
{
    m_colour = colour;
    update();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_colour.isValid() ? m_colour : currentTheme().color(ColorRole::Primary);
    QPen pen(colour, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const qreal inset = m_stroke / 2 + 0.5;
    const QRectF box(inset, inset, m_size - 2 * inset, m_size - 2 * inset);
    p.drawArc(box, int(-m_angle * 16), 270 * 16);
}

void Spinner::showEvent(QShowEvent*)
{
    if (motion::enabled())
        m_turn->start();
}

void Spinner::hideEvent(QHideEvent*) { m_turn->stop(); }

} // namespace torv
