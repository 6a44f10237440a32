#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace torv {

// A rounded box: fill and, when `borderWidth` > 0, a border drawn inside the box.
void paintRoundedBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill,
                     const QColor& border = {}, qreal borderWidth = 0);

// Width of `text` in `font`, letter spacing included.
qreal textWidth(const QFont& font, const QString& text);

// Draws `text` left-aligned at `x`, vertically centred on `centreY`.
void drawTextCentredY(QPainter& painter, qreal x, qreal centreY, const QFont& font,
                      const QColor& colour, const QString& text);

} // namespace torv
