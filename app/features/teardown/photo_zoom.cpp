#include "features/teardown/photo_zoom.h"

#include <algorithm>
#include <cmath>

namespace torv {

void PhotoZoom::setGeometry(const QSizeF& image, const QRectF& area)
{
    m_image = image;
    m_area = area;
    clampOffset();
}

QSizeF PhotoZoom::fitted() const
{
    if (m_image.isEmpty() || m_area.isEmpty())
        return {};
    return m_image.scaled(m_area.size(), Qt::KeepAspectRatio);
}

QRectF PhotoZoom::target() const
{
    const QSizeF size = fitted() * m_scale;
    const QPointF centre = m_area.center() + m_offset;
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
            size.height()};
}

void PhotoZoom::zoomBy(qreal factor, const QPointF& anchor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const qreal next = std::clamp(m_scale * factor, 1.0, kMaxScale);
    const qreal k = next / m_scale;
    // The photo's point under `anchor` stays under it: the centre moves away from (or
    // towards) the anchor by the same ratio as the photo grows.
    const QPointF centre = m_area.center() + m_offset;
    const QPointF moved = anchor - (anchor - centre) * k;
    m_scale = next;
    m_offset = moved - m_area.center();
    clampOffset();
}

void PhotoZoom::panBy(const QPointF& delta)
{
    m_offset += delta;
    clampOffset();
}

void PhotoZoom::reset()
{
    m_scale = 1.0;
    m_offset = {};
}

void PhotoZoom::clampOffset()
{
    const QSizeF size = fitted() * m_scale;
    // A side smaller than the area stays centred; a larger one may move until its edge meets
    // the area's edge.
    const qreal spareX = std::max(0.0, (size.width() - m_area.width()) / 2);
    const qreal spareY = std::max(0.0, (size.height() - m_area.height()) / 2);
    m_offset.setX(std::clamp(m_offset.x(), -spareX, spareX));
    m_offset.setY(std::clamp(m_offset.y(), -spareY, spareY));
}

} // namespace torv
