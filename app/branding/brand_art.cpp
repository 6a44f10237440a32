/*
 * Draws the brand mark from vector shapes laid out in a unit square, so one set of coordinates
 * serves any size. renderMark prepares a transparent image and hands it to paintMark, which maps
 * the unit square onto the target box and then fills the tile and the letter shape.
 */
#include "branding/brand_art.h"

#include "core/theme/torv_theme.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace torv::BrandArt {

namespace {

// The "T" with its prying tip, in a unit square.
QPainterPath letterPath()
{
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0.22, 0.24, 0.56, 0.13), 0.05, 0.05);
    QPainterPath stem;
    stem.moveTo(0.435, 0.33);
    stem.lineTo(0.565, 0.33);
    stem.lineTo(0.565, 0.66);
    stem.lineTo(0.50, 0.79); // the prying tip
    stem.lineTo(0.435, 0.66);
    stem.closeSubpath();
    QPainterPath spark; // the coach's spark beside the stem
    spark.addEllipse(QPointF(0.70, 0.62), 0.055, 0.055);
    // The bar ends at y 0.37 and the stem starts at 0.33. Uniting the paths merges that overlap,
    // where the default odd-even fill would leave a hole.
    return bar.united(stem).united(spark);
}

} // namespace

void paintMark(QPainter& painter, const QRectF& box, bool white)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width(), box.height());
    // The brand colours are the same in both tables.
    const TorvTheme brand = TorvTheme::dark();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.04, 0.04, 0.92, 0.92), 0.24, 0.24);
    if (white) {
        // Subtracting the letter leaves those pixels untouched, so whatever lies behind the tile
        // shows through.
        painter.fillPath(tile.subtracted(letterPath()), brand.color(ColorRole::OnPhoto));
    } else {
        QLinearGradient fill(0, 0, 0, 1);
        const QColor amber = brand.color(ColorRole::Primary);
        fill.setColorAt(0, amber.lighter(112));
        fill.setColorAt(1, amber);
        painter.fillPath(tile, fill);
        painter.fillPath(letterPath(), brand.color(ColorRole::OnPrimary));
    }
    painter.restore();
}

QImage renderMark(int side, bool white)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintMark(p, QRectF(0, 0, side, side), white);
    p.end();
    return image;
}

} // namespace torv::BrandArt
