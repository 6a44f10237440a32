#pragma once

#include "core/app_export.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace torv {

// Where a zoomed, panned photo lies in its area. At scale 1 the photo fits the area whole;
// zooming keeps the point under the cursor (or the fingers) where it is, and panning stops
// where an edge of the photo would leave the area's edge, so the photo never drifts away.
class TORV_APP_EXPORT PhotoZoom {
public:
    static constexpr qreal kMaxScale = 8.0;
    static constexpr qreal kStep = 1.25;       // one wheel notch, one press of + or −
    static constexpr qreal kDoubleClick = 2.5; // what a double-click zooms to

    void setGeometry(const QSizeF& image, const QRectF& area);
    // The rectangle the photo is drawn in.
    QRectF target() const;
    qreal scale() const { return m_scale; }
    bool isZoomed() const { return m_scale > 1.0 + 1e-6; }

    // Multiplies the scale by `factor` (kept within 1…kMaxScale) around `anchor`.
    void zoomBy(qreal factor, const QPointF& anchor);
    void zoomBy(qreal factor) { zoomBy(factor, m_area.center()); }
    void panBy(const QPointF& delta);
    void reset();

private:
    QSizeF fitted() const;
    void clampOffset();

    QSizeF m_image;
    QRectF m_area;
    qreal m_scale = 1.0;
    QPointF m_offset; // of the photo's centre from the area's centre
};

} // namespace torv
