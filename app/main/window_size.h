#pragma once

#include "core/app_export.h"

#include <QSizeF>

#include <functional>
#include <optional>

namespace torv {

// What the platform reports about the primary display, in logical pixels.
struct DisplayGeometry {
    QSizeF full;
    std::optional<QSizeF> visible; // the area not covered by panels and docks, when known
};

// Asks the platform for the primary display; may return nothing or throw.
using DisplayQuery = std::function<std::optional<DisplayGeometry>()>;

inline constexpr QSizeF kFallbackWindowSize{1280, 800};
inline constexpr QSizeF kMinimumWindowSize{1024, 640};

// min(0.96 × width, 1280) × min(0.94 × height, 800) of the visible size (else the full
// size); 1280 × 800 when the query fails in any way. The result may be below the minimum
// window size: that limit is a separate window option.
TORV_APP_EXPORT QSizeF initialWindowSize(const DisplayQuery& query);

// The real query: the primary QScreen's available and full geometry.
TORV_APP_EXPORT std::optional<DisplayGeometry> queryPrimaryDisplay();

} // namespace torv
