/*
 * Lays out and paints the mark and the product name on one line. sizeHint and paintEvent walk the
 * same runs with the same font and starting offset, so the two must change together or the text no
 * longer fits the widget's fixed size.
 */
#include "branding/torvane_wordmark.h"

#include "branding/torvane_mark.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>

#include <cmath>

namespace torv {

namespace {

struct Run {
    QString text;
    bool amber;
};

const Run kRuns[] = {
    {QStringLiteral("Tor"), false},
    {QStringLiteral("vane"), true},
    {QStringLiteral(" AI"), false},
};

} // namespace

TorvaneWordmark::TorvaneWordmark(qreal markSize, qreal textSize, QWidget* parent)
    : QWidget(parent)
    , m_markSize(markSize)
    , m_textSize(textSize)
{
    // Kept as the widget's own font, because both measuring and painting read it back through
    // font().
    setFont(makeFont(textSize, 700, kLetterSpacing));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TorvaneWordmark::sizeHint() const
{
    const QFontMetricsF fm(font());
    qreal width = textOffset();
    for (const Run& run : kRuns)
        width += fm.horizontalAdvance(run.text);
    const qreal height = std::max(m_markSize, fm.height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void TorvaneWordmark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal midY = height() / 2.0;
    if (m_markSize > 0)
        TorvaneMark::paint(p, QRectF(0, midY - m_markSize / 2, m_markSize, m_markSize), false);
    const QFontMetricsF fm(font());
    p.setFont(font());
    // Centres the text's ascent and descent on midY: with height 20, ascent 13 and descent 3 the
    // baseline is 10 + 5 = 15, and the text spans 2 to 18.
    const qreal baseline = midY + (fm.ascent() - fm.descent()) / 2;
    qreal x = textOffset();
    const TorvTheme& theme = currentTheme();
    for (const Run& run : kRuns) {
        p.setPen(theme.color(run.amber ? ColorRole::Primary : ColorRole::Text));
        p.drawText(QPointF(x, baseline), run.text);
        x += fm.horizontalAdvance(run.text);
    }
}

} // namespace torv
