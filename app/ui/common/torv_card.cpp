/*
 * A padded, bordered container for one content widget, which acts as a button when given an
 * action. Entering and leaving animate m_hover between 0 and 1, and paintEvent() turns it into a
 * tint over the surface. A tap takes a press and a release, linked by m_pressed. Without an action
 * the hover never starts and both mouse events go to the base class.
 */
#include "ui/common/torv_card.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace torv {

TorvCard::TorvCard(QWidget* content, const Style& style, std::function<void()> onTap,
                   QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_style(style)
    , m_onTap(std::move(onTap))
    , m_hoverAnimation(new QVariantAnimation(this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(style.padding, style.padding, style.padding, style.padding);
    box->setSpacing(0);
    // The content may be null; otherwise the layout makes it a child of the card.
    if (content)
        box->addWidget(content);
    m_hoverAnimation->setDuration(m_style.animationMs);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_hover = v.toReal();
        update();
    });
    if (m_onTap) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
}

void TorvCard::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    paintRoundedBox(p, rect(), m_style.radius, theme.color(ColorRole::Surface),
                    theme.color(ColorRole::Outline), 1);
    // The tint covers the border too and grows with m_hover: a hoverOpacity of 0.1 gives 0.05
    // halfway.
    if (m_hover > 0)
        paintRoundedBox(
            p, rect(), m_style.radius,
            withOpacity(theme.color(ColorRole::Primary), m_style.hoverOpacity * m_hover));
}

void TorvCard::animateHover(qreal to)
{
    if (!m_onTap)
        return;
    m_hoverAnimation->stop();
    // Fades on from the current level, so a pointer that leaves early causes no flash.
    m_hoverAnimation->setStartValue(m_hover);
    m_hoverAnimation->setEndValue(to);
    motion::start(m_hoverAnimation);
}

void TorvCard::enterEvent(QEnterEvent*) { animateHover(1.0); }

void TorvCard::leaveEvent(QEvent*) { animateHover(0.0); }

void TorvCard::mousePressEvent(QMouseEvent* event)
{
    // A press that is not ours goes to the base class, which ignores it so that a parent can
    // handle it.
    m_pressed = m_onTap && event->button() == Qt::LeftButton;
    if (!m_pressed)
        QWidget::mousePressEvent(event);
}

void TorvCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    // Cleared before the action runs, so a release without a new press cannot trigger it again.
    m_pressed = false;
    if (tap)
        m_onTap();
    else
        QWidget::mouseReleaseEvent(event);
}

} // namespace torv
