/*
 * Shows one photo fetched through an image cache and stamps it with a repeated watermark and a
 * brand tag. The constructor starts the load, and its callback moves the state from Loading to
 * Loaded or Failed, which toggles the spinner and triggers a repaint. Painting picks the
 * background by state, then draws both marks over it. The tag's geometry comes from tagRect(), so
 * outside callers get the same box that is painted.
 */
#include "ui/common/branded_photo.h"

#include "branding/torvane_mark.h"
#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/image_cache.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/spinner.h"

#include <QPainter>
#include <QStaticText>

namespace torv {

namespace {

const QString kBrand = QStringLiteral("Torvane AI");

QFont tagFont()
{
    return makeFont(BrandedPhoto::kTag.textSize, 700, BrandedPhoto::kTag.letterSpacing);
}

} // namespace

BrandedPhoto::BrandedPhoto(const QUrl& url, QWidget* parent)
    : BrandedPhoto(url, ImageCache::shared(), parent)
{
}

BrandedPhoto::BrandedPhoto(const QUrl& url, ImageCache& cache, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_spinner(new Spinner({.size = kSpinnerSize}, this))
{
    // An empty optional means the load failed. The image is stored before the state changes,
    // because listeners of stateChanged may look at the widget at once.
    cache.load(url, this, [this](std::optional<QImage> image) {
        if (image) {
            m_image = *image;
            setState(State::Loaded);
        } else {
            setState(State::Failed);
        }
    });
}

void BrandedPhoto::setState(State state)
{
    m_state = state;
    m_spinner->setVisible(state == State::Loading);
    update();
    Q_EMIT stateChanged(state);
}

void BrandedPhoto::resizeEvent(QResizeEvent*)
{
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void BrandedPhoto::paintWatermark(QPainter& painter, const QSizeF& size)
{
    const WatermarkStyle& s = kWatermark;
    // Shared by all photos and built on first use; plain text format spares Qt from checking the
    // string for markup.
    static QStaticText text = [] {
        QStaticText t(kBrand);
        t.setTextFormat(Qt::PlainText);
        return t;
    }();
    const QFont font = makeFont(s.textSize, 700, s.letterSpacing);
    text.prepare(QTransform(), font); // laid out once per paint, drawn many times
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(currentTheme().color(ColorRole::Watermark));
    // Turns the grid about the middle of the box instead of its top left corner. The angle of -0.5
    // radians is about -28.6 degrees, so the text climbs to the right.
    painter.translate(size.width() / 2, size.height() / 2);
    painter.rotate(qRadiansToDegrees(s.angle));
    painter.translate(-size.width() / 2, -size.height() / 2);
    // Starts one full box outside and ends one beyond, so the turned rows reach into the corners.
    // A 300 by 200 box gets 6 columns and 7 rows. No clip is set here; in paintEvent the widget's
    // bounds cut off the rest.
    for (qreal y = -size.height(); y < 2 * size.height(); y += s.stepY) {
        for (qreal x = -size.width(); x < 2 * size.width(); x += s.stepX)
            painter.drawStaticText(QPointF(x, y), text);
    }
    painter.restore();
}

QRectF BrandedPhoto::tagRect(const QSizeF& size)
{
    const TagStyle& s = kTag;
    const QFontMetricsF fm(tagFont());
    // The fixed parts add up to 35, so text 50 wide gives a box of 85. With a line height of at
    // most 14 the box is 24 high, and in a 300 by 200 photo it starts at (207, 168).
    const qreal w = 2 * s.paddingH + s.mark + s.gap + fm.horizontalAdvance(kBrand);
    const qreal h = 2 * s.paddingV + std::max(s.mark, fm.height());
    return {size.width() - s.inset - w, size.height() - s.inset - h, w, h};
}

void BrandedPhoto::paintTag(QPainter& p) const
{
    const TagStyle& s = kTag;
    const TorvTheme& theme = currentTheme();
    const QRectF box = tagRect(size());
    const QColor onPhoto = theme.color(ColorRole::OnPhoto);
    paintRoundedBox(p, box, s.radius,
                    withOpacity(theme.color(ColorRole::PhotoTagFill), s.boxOpacity),
                    withOpacity(onPhoto, s.borderOpacity), 1);
    const qreal cy = box.center().y();
    TorvaneMark::paint(p, QRectF(box.left() + s.paddingH, cy - s.mark / 2, s.mark, s.mark), true);
    // The text offset repeats the sum used for the width in tagRect(); change both together or the
    // text leaves its box.
    drawTextCentredY(p, box.left() + s.paddingH + s.mark + s.gap, cy, tagFont(),
                     withOpacity(onPhoto, s.textOpacity), kBrand);
}

void BrandedPhoto::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const TorvTheme& theme = currentTheme();
    if (m_state == State::Loaded) {
        // Cover the box, centred.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        // The overhang is split evenly: a 400 by 200 image in a 100 by 100 widget scales to 200 by
        // 100 and starts at x = -50.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                            scaled.width(), scaled.height());
        p.save();
        p.setClipRect(rect());
        p.drawImage(target, m_image);
        p.restore();
    } else {
        p.fillRect(rect(), theme.color(ColorRole::SurfaceVariant));
        if (m_state == State::Failed) {
            const qreal side = kFailedIconSize;
            MaterialIcons::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                                 QStringLiteral("image_not_supported"),
                                 theme.color(ColorRole::Muted));
        }
    }
    // Drawn last and in every state, so the marks also cover the placeholder.
    paintWatermark(p, size());
    paintTag(p);
}

} // namespace torv
