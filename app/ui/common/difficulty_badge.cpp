/*
 * Draws a fixed-size pill with a dot and a label. Text and colours are looked up from the stored
 * difficulty at each use, so a repaint picks up the current theme. sizeHint() and paintEvent()
 * share the same style measures and must stay in step.
 */
#include "ui/common/difficulty_badge.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_colors.h"
#include "ui/common/paint_helpers.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace torv {

DifficultyBadge::DifficultyBadge(const std::optional<QString>& difficulty, const Style& style,
                                 QWidget* parent)
    : QWidget(parent)
    , m_difficulty(difficulty)
    , m_style(style)
{
    setFont(makeFont(style.labelSize, 600));
    // Keeps layouts from stretching the pill beyond its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString DifficultyBadge::label() const { return TorvColors::difficultyLabel(m_difficulty); }

QColor DifficultyBadge::colour() const
{
    return currentTheme().color(TorvColors::difficulty(m_difficulty));
}

QSize DifficultyBadge::sizeHint() const
{
    const Style& s = m_style;
    const QFontMetricsF fm(font());
    const qreal w = 2 * s.paddingH + s.dot + s.gap + fm.horizontalAdvance(label());
    const qreal h = 2 * s.paddingV + std::max(s.dot, fm.height());
    // Rounded up so the label is not clipped: the default style adds 33 to the text width, so text
    // of 40.3 gives 74.
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void DifficultyBadge::paintEvent(QPaintEvent*)
{
    const Style& s = m_style;
    const QColor c = colour();
    const QColor ink = currentTheme().color(TorvColors::ink(TorvColors::difficulty(m_difficulty)));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // A radius of half the height makes the ends full semicircles.
    paintRoundedBox(p, box, box.height() / 2, withOpacity(c, s.fillOpacity));
    const qreal cy = box.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // By default the dot is centred at x = 13.5 and the text starts at 23.
    p.drawEllipse(QPointF(s.paddingH + s.dot / 2, cy), s.dot / 2, s.dot / 2);
    drawTextCentredY(p, s.paddingH + s.dot + s.gap, cy, font(), ink, label());
}

} // namespace torv
