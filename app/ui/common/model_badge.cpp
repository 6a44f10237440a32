/*
 * Draws a pill with a gradient fill, an icon, the coach's name and, when online, a dot and a word.
 * sizeHint() and paintEvent() step through the same style distances from left to right, so a
 * changed gap or element must be changed in both. The online state affects only the painting and
 * the accessible name, as the reserved width is settled at construction.
 */
#include "ui/common/model_badge.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace torv {

namespace {
const QString kOnline = QStringLiteral("online");
}

ModelBadge::ModelBadge(bool online, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_online(online)
    , m_reservesOnline(online)
    , m_style(style)
{
    // Set as the widget's own font so that measuring and painting the name both go through font().
    setFont(makeFont(style.nameSize, 700, style.nameSpacing));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(online ? kCoachName + u' ' + kOnline : kCoachName);
}

void ModelBadge::setOnline(bool online)
{
    if (online == m_online)
        return;
    m_online = online;
    setAccessibleName(online ? kCoachName + u' ' + kOnline : kCoachName);
    // A repaint is enough: sizeHint() depends on m_reservesOnline, which does not change here.
    update();
}

QFont ModelBadge::onlineFont() const { return makeFont(m_style.onlineSize, 600); }

QSize ModelBadge::sizeHint() const
{
    const Style& s = m_style;
    const QFontMetricsF fm(font());
    // With the default style this is 2 * 11 + 13 + 6 = 41 pixels plus the name; the online part
    // adds 8 + 6 + 5 = 19 plus its word.
    qreal w = 2 * s.paddingH + s.icon + s.iconGap + fm.horizontalAdvance(kCoachName);
    if (m_reservesOnline)
        w += s.onlineGap + s.dot + s.dotGap + textWidth(onlineFont(), kOnline);
    const qreal h = 2 * s.paddingV + std::max(s.icon, fm.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void ModelBadge::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    const TorvTheme& theme = currentTheme();
    const QColor amber = theme.color(ColorRole::Primary);
    const QColor teal = theme.color(ColorRole::Secondary);
    // The ink colours serve the border, icon, dot and online text; the gradient uses the plain
    // colours on either backdrop.
    const QColor amberInk = s.onDark ? amber : theme.color(ColorRole::PrimaryInk);
    const QColor tealInk = s.onDark ? teal : theme.color(ColorRole::SecondaryInk);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, withOpacity(amber, s.amberFill));
    fill.setColorAt(1, withOpacity(teal, s.tealFill));
    const qreal radius = box.height() / 2;
    p.setPen(QPen(withOpacity(amberInk, s.borderOpacity), 1));
    p.setBrush(fill);
    // Half a pixel inwards, because the 1-pixel pen is centred on the path and would otherwise be
    // half clipped at the widget's edge.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const qreal cy = box.height() / 2;
    qreal x = s.paddingH;
    MaterialIcons::paint(p, QRectF(x, cy - s.icon / 2, s.icon, s.icon),
                         QStringLiteral("auto_awesome"), amberInk);
    x += s.icon + s.iconGap;
    drawTextCentredY(p, x, cy, font(), theme.color(s.nameRole), kCoachName);
    if (!m_online)
        return;
    x += textWidth(font(), kCoachName) + s.onlineGap;
    p.setPen(Qt::NoPen);
    p.setBrush(tealInk);
    // `x` is the dot's left edge while drawEllipse() wants its centre, hence the added half.
    p.drawEllipse(QPointF(x + s.dot / 2, cy), s.dot / 2, s.dot / 2);
    x += s.dot + s.dotGap;
    drawTextCentredY(p, x, cy, onlineFont(), tealInk, kOnline);
}

} // namespace torv
