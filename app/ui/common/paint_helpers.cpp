/*
 * Painting primitives for widgets that draw themselves: a filled or bordered box and a line of
 * text centred on a height. Both drawing functions save and restore the painter, so the caller's
 * pen, brush and font survive the call.
 */
#include "ui/common/paint_helpers.h"

#include <QFontMetricsF>
#include <QPainter>

namespace torv {

void paintRoundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill,
                     const QColor& border, qreal borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path, so the path moves in by half the border: a 1-pixel border on a
    // 44 by 24 box follows a 43 by 23 rectangle.
    const qreal inset = borderWidth > 0 ? borderWidth / 2 : 0;
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    const qreal rr = std::min(radius, std::min(r.width(), r.height()) / 2);
    painter.setPen(borderWidth > 0 && border.isValid() ? QPen(border, borderWidth) : Qt::NoPen);
    painter.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    painter.drawRoundedRect(r, rr, rr);
    painter.restore();
}

qreal textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void drawTextCentredY(QPainter& painter, qreal x, qreal centreY, const QFont& font,
                      const QColor& colour, const QString& text)
{
    const QFontMetricsF fm(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // drawText() takes the baseline, not the middle: with ascent 12 and descent 4 it lies 4 below
    // centreY, so the text spans 8 above to 8 below.
    painter.drawText(QPointF(x, centreY + (fm.ascent() - fm.descent()) / 2), text);
    painter.restore();
}

} // namespace torv
