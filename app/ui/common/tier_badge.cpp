/*
 * Derives a badge's wording, icon and colours from a tier and its source, then paints them as a
 * pill. Colour and icon both go through isVerified(), so they cannot disagree. sizeHint() and
 * paintEvent() each add up the same row of padding, icon, gap and text, so a change to one layout
 * needs the same change in the other.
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

TierBadge::TierBadge(const QString& tier, TierSource source, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_tier(tier)
    , m_source(source)
    , m_style(style)
{
    setFont(makeFont(style.textSize, 700, style.letterSpacing));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

bool claimsVerified(const QString& tier)
{
    return tier.toUpper().contains(QLatin1String("VERIFIED"));
}

} // namespace

TierSource TierBadge::sourceOf(const QString& guideSource)
{
    // The match is exact and case-sensitive, so "Verified" or an empty field counts as Coach.
    return guideSource == QLatin1String("verified") ? TierSource::Library : TierSource::Coach;
}

bool TierBadge::isVerified(const QString& tier, TierSource source)
{
    return source == TierSource::Library && claimsVerified(tier);
}

ColorRole TierBadge::roleFor(const QString& tier, TierSource source)
{
    return isVerified(tier, source) ? ColorRole::Secondary : ColorRole::Primary;
}

QString TierBadge::iconFor(const QString& tier, TierSource source)
{
    return isVerified(tier, source) ? QStringLiteral("verified") : QStringLiteral("auto_awesome");
}

QString TierBadge::textFor(const QString& tier, TierSource source)
{
    // A coach tier that makes no such claim falls through: "high" shows as "HIGH".
    if (source == TierSource::Coach && claimsVerified(tier))
        return QStringLiteral("AI GUIDE");
    return tier.toUpper();
}

QSize TierBadge::sizeHint() const
{
    const Style& s = m_style;
    const QFontMetricsF fm(font());
    // With the default style this is 20 + 13 + 5 = 38 plus the text's advance. Rounding up below
    // keeps a fraction of a pixel from being cut off.
    const qreal w = 2 * s.paddingH + s.icon + s.gap + fm.horizontalAdvance(text());
    const qreal h = 2 * s.paddingV + std::max(s.icon, fm.height());
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void TierBadge::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    const QColor c = currentTheme().color(role());
    const QColor ink = currentTheme().color(TorvColors::ink(role()));
    QPainter p(this);
    const QRectF box = rect();
    // A radius of half the height makes the ends fully round.
    paintRoundedBox(p, box, box.height() / 2, withOpacity(c, s.fillOpacity),
                    withOpacity(ink, s.borderOpacity), 1);
    const qreal cy = box.height() / 2;
    MaterialIcons::paint(p, QRectF(s.paddingH, cy - s.icon / 2, s.icon, s.icon),
                         iconFor(m_tier, m_source), ink);
    drawTextCentredY(p, s.paddingH + s.icon + s.gap, cy, font(), ink, text());
}

} // namespace torv
