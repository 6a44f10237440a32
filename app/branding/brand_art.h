#pragma once

#include "core/app_export.h"

#include <QRectF>

class QPainter;
class QImage;

namespace torv::BrandArt {

// The brand mark drawn from shapes: an amber tile holding a dark "T" whose stem ends in a
// prying tip; the white variant is a white tile with the same shape cut out. The shipped
// images (assets/branding/glyph.png, mark_white.png) are rendered from this.
TORV_APP_EXPORT void paintMark(QPainter& painter, const QRectF& box, bool white);
TORV_APP_EXPORT QImage renderMark(int side, bool white);

} // namespace torv::BrandArt
