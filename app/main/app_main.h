#pragma once

#include "core/app_export.h"

#include <functional>

class QWidget;

namespace torv {

// Lets a caller watch the start without changing it (the start-up benchmark).
struct StartObserver {
    std::function<void(QWidget& window)> firstFramePainted;
};

// The library's entry point: builds the window and runs the event loop until it closes.
TORV_APP_EXPORT int runApp(int argc, char** argv);
TORV_APP_EXPORT int runApp(int argc, char** argv, const StartObserver& observer);

} // namespace torv
