/*
 * Draws the switch from one number, m_position, which sets the track's colour and outline and the
 * knob's size and place. A click reaches nextCheckState(), which flips the state and slides, while
 * setChecked() from code reaches checkStateSet(), which jumps. While sliding, the animation writes
 * m_position and asks for a repaint.
 */
#include "ui/common/toggle_switch.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace torv {

ToggleSwitch::ToggleSwitch(const Style& style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_slide(new QVariantAnimation(this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    m_slide->setDuration(m_style.slideMs);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_position = v.toReal();
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    return {int(std::ceil(m_style.width)), int(std::ceil(m_style.height))};
}

void ToggleSwitch::slideTo(bool on)
{
    m_slide->stop();
    // Starting from the present position lets a click in mid-slide turn back without a jump: from
    // 0.4 it runs to 0, not from 1.
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(on ? 1.0 : 0.0);
    motion::start(m_slide);
}

void ToggleSwitch::checkStateSet()
{
    // Set from code: no slide, the switch simply shows the state.
    m_slide->stop();
    // The slide has to be stopped before this, or its next step would overwrite the position.
    m_position = isChecked() ? 1.0 : 0.0;
    update();
}

void ToggleSwitch::nextCheckState()
{
    // During a click Qt flips the state without calling checkStateSet(), so m_position still holds
    // the old place for the slide to start from.
    QAbstractButton::nextCheckState();
    slideTo(isChecked());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    const Style& s = m_style;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, s.width, s.height);
    const QColor amber = theme.color(ColorRole::Primary);
    const QColor offFill = theme.color(ColorRole::SurfaceVariant);
    QColor fill = offFill;
    // Each channel moves in a straight line from the off colour to amber: 0.2 to 0.8 gives 0.5 at
    // the halfway point.
    fill.setRedF(float(offFill.redF() + (amber.redF() - offFill.redF()) * m_position));
    fill.setGreenF(float(offFill.greenF() + (amber.greenF() - offFill.greenF()) * m_position));
    fill.setBlueF(float(offFill.blueF() + (amber.blueF() - offFill.blueF()) * m_position));
    paintRoundedBox(p, track, s.height / 2, fill,
                    withOpacity(theme.color(ColorRole::Outline), 1 - m_position),
                    m_position < 1 ? 1.0 : 0.0);
    if (underMouse() && isEnabled())
        paintRoundedBox(p, track, s.height / 2,
                        withOpacity(amber, theme.styles().interaction.hoverOpacity * 2));
    if (hasFocus() && isEnabled()) {
        // A ring for keyboard users, as buttons have: amber around an off track, the label
        // colour inside an on one (amber on amber would not show).
        const bool on = m_position > 0.5;
        const qreal inset = on ? 2.5 : 1;
        paintRoundedBox(p, track.adjusted(inset, inset, -inset, -inset), s.height / 2 - inset,
                        Qt::transparent,
                        theme.color(on ? ColorRole::OnPrimary : ColorRole::PrimaryInk), 2);
    }
    // With the default style, off gives a knob of 14 with inset and left both 5. On gives 18,
    // inset 3 and left 3 + 20 = 23, so it ends at 41, 3 short of the right edge.
    const qreal knob = s.knobOff + (s.knobOn - s.knobOff) * m_position;
    const qreal inset = (s.height - knob) / 2;
    const qreal left = inset + (s.width - s.height) * m_position;
    QColor knobColour =
        m_position > 0.5 ? theme.color(ColorRole::OnPrimary) : theme.color(ColorRole::Muted);
    if (!isEnabled())
        knobColour = withOpacity(knobColour, 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(knobColour);
    p.drawEllipse(QRectF(left + (s.height - 2 * inset - knob) / 2, inset, knob, knob));
}

} // namespace torv
