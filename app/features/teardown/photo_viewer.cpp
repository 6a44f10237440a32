/*
 * Covers a page with one enlarged photo until the user dismisses it. The constructor lays the
 * viewer over the page, asks the cache for the image, shows itself and takes the focus, so
 * creating it is all a caller does. Until an image arrives, a placeholder icon is painted. Esc and
 * a mouse release both end in dismiss(), which also schedules the deletion.
 */
#include "features/teardown/photo_viewer.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/branded_photo.h"
#include "ui/common/image_cache.h"

#include <QKeyEvent>
#include <QPainter>

namespace torv {

// The page must not be null: it becomes the parent, gives the geometry and is watched for resizes.
PhotoViewer::PhotoViewer(const QUrl& url, ImageCache& cache, QWidget* page)
    : QWidget(page)
    , m_url(url)
{
    setObjectName(QStringLiteral("photoViewer"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setGeometry(page->rect());
    page->installEventFilter(this);
    cache.load(url, this, [this](std::optional<QImage> image) {
        if (image) {
            m_image = *image;
            update();
        }
    });
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
}

// No layout manages the overlay, so it follows the page's size by hand. Returning false lets the
// page handle its own resize.
bool PhotoViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void PhotoViewer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const TorvTheme& theme = currentTheme();
    p.fillRect(rect(), withOpacity(theme.color(ColorRole::PhotoTagFill), 0.94));
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (m_image.isNull()) {
        const qreal side = BrandedPhoto::kFailedIconSize;
        MaterialIcons::paint(
            p, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side),
            QStringLiteral("image"), theme.color(ColorRole::MutedOnDark));
    } else {
        // Fits the whole photo, enlarging small ones too. On a 1000 × 600 page the area is 936 ×
        // 536, so an 800 × 600 photo becomes about 715 × 536, centred.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center().x() - fitted.width() / 2,
                            area.center().y() - fitted.height() / 2, fitted.width(),
                            fitted.height());
        p.drawImage(target, m_image);
        // Clip and origin move to the photo's own rectangle so that the watermark stays on the
        // photo and off the backdrop.
        p.save();
        p.setClipRect(target);
        p.translate(target.topLeft());
        BrandedPhoto::paintWatermark(p, target.size());
        p.restore();
    }
    const qreal close = 24;
    // Only a drawn hint, not a button, since a click anywhere closes the viewer. Its box spans 12
    // to 36 from the top and ends 16 from the right edge.
    MaterialIcons::paint(
        p, QRectF(width() - kMargin / 2.0 - close, kMargin / 2.0 - close / 2 + 8, close, close),
        QStringLiteral("close"), theme.color(ColorRole::TextOnDark));
}

void PhotoViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    event->accept(); // the steps behind do not move while the photo is open
}

void PhotoViewer::mouseReleaseEvent(QMouseEvent*) { dismiss(); }

// Announces the closing while the viewer still exists, then hides it at once. Deletion waits for
// the event loop because this runs inside the viewer's own event handlers.
void PhotoViewer::dismiss()
{
    Q_EMIT closed();
    hide();
    deleteLater();
}

} // namespace torv
