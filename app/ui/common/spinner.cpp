#include "ui/common/spinner.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace torv {

Spinner::Spinner(const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(int(std::ceil(style.size)), int(std::ceil(style.size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(style.turnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal inset = m_style.stroke / 2 + 0.5;
    const QRectF box(inset, inset, m_style.size - 2 * inset, m_style.size - 2 * inset);
    paintSpinnerArc(p, box, m_angle, currentTheme().color(m_style.role), m_style.stroke);
}

void Spinner::showEvent(QShowEvent*)
{
    if (motion::enabled())
        m_turn->start();
}

void Spinner::hideEvent(QHideEvent*) { m_turn->stop(); }

void paintSpinnerArc(QPainter& painter, const QRectF& box, qreal angle, const QColor& colour,
                     qreal stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawArc(box, qRound(-angle * 16), 270 * 16);
    painter.restore();
}

} // namespace torv
