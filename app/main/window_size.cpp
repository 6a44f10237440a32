/*
 * Derives the opening size of the window from the primary display, with a fixed fallback when no
 * usable geometry is available.
 */
#include "main/window_size.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace torv {

QSizeF initialWindowSize(const DisplayQuery& query)
{
    std::optional<DisplayGeometry> display;
    try {
        if (query)
            display = query();
    } catch (...) {
        return kFallbackWindowSize; // a failing query never stops the start
    }
    if (!display)
        return kFallbackWindowSize;
    const QSizeF base =
        display->visible && !display->visible->isEmpty() ? *display->visible : display->full;
    if (base.isEmpty())
        return kFallbackWindowSize;
    // Each side is capped separately: a visible area of 1366 × 728 gives 1280 (1311.36 capped) ×
    // 684.32.
    return {std::min(0.96 * base.width(), kFallbackWindowSize.width()),
            std::min(0.94 * base.height(), kFallbackWindowSize.height())};
}

std::optional<DisplayGeometry> queryPrimaryDisplay()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    DisplayGeometry geometry;
    geometry.full = screen->geometry().size();
    const QSize available = screen->availableGeometry().size();
    // An empty available area stays unset, which makes initialWindowSize use the full size.
    if (!available.isEmpty())
        geometry.visible = QSizeF(available);
    return geometry;
}

} // namespace torv
