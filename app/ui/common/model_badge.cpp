#include "ui/common/model_badge.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_colors.h"
#include "ui/common/paint_helpers.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace torv {

namespace {
const QString kOnline = QStringLiteral("online");
}

ModelBadge::ModelBadge(bool online, bool onDark, QWidget* parent)
    : QWidget(parent)
    , m_online(online)
    , m_onDark(onDark)
{
    setFont(makeFont(kStyle.nameSize, 700, kStyle.nameSpacing));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ModelBadge::onlineFont() const { return makeFont(kStyle.onlineSize, 600); }

QSize ModelBadge::sizeHint() const
{
    const Style& s = kStyle;
    const QFontMetricsF fm(font());
    qreal w = 2 * s.paddingH + s.icon + s.iconGap + fm.horizontalAdvance(kCoachName);
    if (m_online)
        w += s.onlineGap + s.dot + s.dotGap + textWidth(onlineFont(), kOnline);
    const qreal h = 2 * s.paddingV + std::max(s.icon, fm.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void ModelBadge::paintEvent(QPaintEvent*)
{
    const Style& s = kStyle;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, withOpacity(TorvColors::amber(), s.amberFill));
    fill.setColorAt(1, withOpacity(TorvColors::teal(), s.tealFill));
    const qreal radius = box.height() / 2;
    p.setPen(QPen(withOpacity(TorvColors::amber(), s.borderOpacity), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const qreal cy = box.height() / 2;
    qreal x = s.paddingH;
    MaterialIcons::paint(p, QRectF(x, cy - s.icon / 2, s.icon, s.icon),
                         QStringLiteral("auto_awesome"), TorvColors::amber());
    x += s.icon + s.iconGap;
    const QColor nameColour =
        m_onDark ? TorvTheme::dark().color(ColorRole::Text) : currentTheme().color(ColorRole::Text);
    drawTextCentredY(p, x, cy, font(), nameColour, kCoachName);
    if (!m_online)
        return;
    x += textWidth(font(), kCoachName) + s.onlineGap;
    p.setPen(Qt::NoPen);
    p.setBrush(TorvColors::teal());
    p.drawEllipse(QPointF(x + s.dot / 2, cy), s.dot / 2, s.dot / 2);
    x += s.dot + s.dotGap;
    drawTextCentredY(p, x, cy, onlineFont(), TorvColors::teal(), kOnline);
}

} // namespace torv
