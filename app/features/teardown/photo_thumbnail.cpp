/*
 * Shows a small photo as a button, with a plain fill until its image arrives from the cache.
 * Clicks and keyboard use come from QAbstractButton; the owner connects to clicked and marks the
 * chosen thumbnail with setSelected(), as a click does not select by itself.
 */
#include "features/teardown/photo_thumbnail.h"

#include "core/theme/theme_runtime.h"
#include "ui/common/image_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace torv {

PhotoThumbnail::PhotoThumbnail(const QUrl& url, ImageCache& cache, QWidget* parent)
    : QAbstractButton(parent)
    , m_url(url)
{
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // An empty result leaves m_image null, so a photo that could not be loaded keeps the plain
    // fill and the button still works.
    cache.load(url, this, [this](std::optional<QImage> image) {
        if (image) {
            m_image = *image;
            update();
        }
    });
}

void PhotoThumbnail::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void PhotoThumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const TorvTheme& theme = currentTheme();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    // The clip rounds the photo's corners. It is undone before the border is drawn, as it would
    // cut into the border's outer edge.
    p.save();
    p.setClipPath(clip);
    if (m_image.isNull()) {
        p.fillRect(rect(), theme.color(ColorRole::SurfaceVariant));
    } else {
        // Fills the box and lets the clip cut the excess: a 400 × 400 image scales to 72 × 72 and
        // is drawn at y = (54 - 72) / 2 = -9, which loses 9 pixels at the top and bottom.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                           scaled.width(), scaled.height()),
                    m_image);
    }
    p.restore();
    const qreal border = m_selected ? 2 : 1;
    // Half the pen width as inset keeps the whole stroke inside the widget: a 2-pixel border
    // covers 0 to 2.
    const qreal inset = border / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme.color(m_selected ? ColorRole::Primary : ColorRole::Outline), border));
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
    if (hasFocus()) {
        p.setPen(QPen(theme.color(ColorRole::PrimaryInk), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), kRadius - 2, kRadius - 2);
    }
}

} // namespace torv
