#pragma once

#include "core/app_export.h"
#include "features/teardown/photo_zoom.h"

#include <QImage>
#include <QPointF>
#include <QUrl>
#include <QWidget>

class QLabel;

namespace torv {

class ImageCache;
class RoundIconButton;

// A step photo at full size over the whole page, fitted to it on a dark backdrop, with the
// watermark over the photo. It zooms (wheel, + and −, a double-click, a pinch on a touchpad
// or touch screen) up to PhotoZoom::kMaxScale around the pointer, and pans by dragging or
// with the arrow keys while zoomed; 0 fits it again. Esc, the close button or a click beside
// the photo closes it. The buttons at the bottom do the same as the keys.
class TORV_APP_EXPORT PhotoViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 32;
    static constexpr int kToolbarHeight = 56; // below the photo: the zoom buttons
    static constexpr int kArrowPan = 60;      // pixels one arrow key moves a zoomed photo

    PhotoViewer(const QUrl& url, ImageCache& cache, QWidget* page);

    QUrl url() const { return m_url; }
    bool hasImage() const { return !m_image.isNull(); }
    const PhotoZoom& zoom() const { return m_zoom; }
    // Where the photo is drawn now.
    QRectF photoRect() const { return m_zoom.target(); }

    void zoomIn();
    void zoomOut();
    void fit();

Q_SIGNALS:
    void closed();
    void zoomChanged(qreal scale);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismiss();
    void layoutArea();
    void zoomAround(qreal factor, const QPointF& anchor);
    void changed();

    QUrl m_url;
    QImage m_image;
    PhotoZoom m_zoom;
    RoundIconButton* m_close;
    RoundIconButton* m_zoomOut;
    RoundIconButton* m_zoomIn;
    RoundIconButton* m_fit;
    QLabel* m_scaleLabel;
    QPointF m_pressAt;
    QPointF m_lastDrag;
    bool m_pressed = false;
    bool m_dragged = false;
    qreal m_pinchScale = 1.0; // of the touch pinch in progress, as last applied
};

} // namespace torv
