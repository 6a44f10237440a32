#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace torv {

// Material Icons glyphs, drawn from the shipped icon font by glyph name and tinted when
// painted. Only the names in material_icons.cpp are known; add a row there to use another.
namespace MaterialIcons {

TORV_APP_EXPORT std::optional<char32_t> codePoint(const QString& name);
TORV_APP_EXPORT QStringList names();

// Paints glyph `name` filling `box` (the glyph's em square) in `colour`.
// Unknown names paint nothing.
TORV_APP_EXPORT void paint(QPainter& painter, const QRectF& box, const QString& name,
                           const QColor& colour);
// The glyph's contour only, `stroke` pixels wide: the outlined form of a solid glyph.
void paintOutline(QPainter& painter, const QRectF& box, const QString& name, const QColor& colour,
                  qreal stroke);

// An icon that takes its colour from the current theme each time it is painted,
// so it follows a theme switch.
TORV_APP_EXPORT QIcon icon(const QString& name, ColorRole role);

} // namespace MaterialIcons

} // namespace torv
