/*
 * Measures and paints a pill holding an icon and the tier's text. One test on the tier string
 * picks both the colour role and the icon, so the two cannot disagree. sizeHint() and paintEvent()
 * lay out the same row of padding, icon, gap and text, so a change to one needs the same change in
 * the other.
 */
#include "ui/common/tier_badge.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_colors.h"
#include "ui/common/paint_helpers.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace torv {

TierBadge::TierBadge(const QString& tier, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_tier(tier)
    , m_style(style)
{
    // Measuring and painting both read this font back through font(), which keeps the text within
    // the measured width.
    setFont(makeFont(style.textSize, 700, style.letterSpacing));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool TierBadge::isVerified(const QString& tier)
{
    // Matches anywhere in the tier, so "Expert-verified" counts; an empty tier does not.
    return tier.toUpper().contains(QLatin1String("VERIFIED"));
}

ColorRole TierBadge::roleFor(const QString& tier)
{
    return isVerified(tier) ? ColorRole::Secondary : ColorRole::Primary;
}

QString TierBadge::iconFor(const QString& tier)
{
    return isVerified(tier) ? QStringLiteral("verified") : QStringLiteral("auto_awesome");
}

QSize TierBadge::sizeHint() const
{
    const Style& s = m_style;
    const QFontMetricsF fm(font());
    const qreal w = 2 * s.paddingH + s.icon + s.gap + fm.horizontalAdvance(text());
    // The taller of icon and text sets the height: a 13-pixel icon beside a 14-pixel font gives 2
    // * 5 + 14 = 24.
    const qreal h = 2 * s.paddingV + std::max(s.icon, fm.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void TierBadge::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    const QColor c = currentTheme().color(roleFor(m_tier));
    const QColor ink = currentTheme().color(TorvColors::ink(roleFor(m_tier)));
    QPainter p(this);
    const QRectF box = rect();
    // A radius of half the height turns both ends into semicircles.
    paintRoundedBox(p, box, box.height() / 2, withOpacity(c, s.fillOpacity),
                    withOpacity(ink, s.borderOpacity), 1);
    const qreal cy = box.height() / 2;
    MaterialIcons::paint(p, QRectF(s.paddingH, cy - s.icon / 2, s.icon, s.icon), iconFor(m_tier),
                         ink);
    drawTextCentredY(p, s.paddingH + s.icon + s.gap, cy, font(), ink, text());
}

} // namespace torv
