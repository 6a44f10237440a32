#pragma once

#include "main/window_size.h"

#include <QSizeF>
#include <QString>

class QWidget;

namespace torv {

// The options the window opens with, all fixed at start.
struct WindowOptions {
    QSizeF size = kFallbackWindowSize;
    QSizeF minimumSize = kMinimumWindowSize;
    QString title = QStringLiteral("Torvane AI");
    bool centred = true;
    bool systemTitleBar = false; // the app draws its own
};

// Applies `options` to the top-level `window` (before it is shown).
TORV_APP_EXPORT void applyWindowOptions(QWidget& window, const WindowOptions& options);

// Shows the window once the event loop runs and gives it the keyboard focus.
TORV_APP_EXPORT void showWhenReady(QWidget& window);
// Brings the window out of the task bar and in front of the others (another start asked).
TORV_APP_EXPORT void bringToFront(QWidget& window);

} // namespace torv
