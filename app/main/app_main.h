#pragma once

#include "core/app_export.h"

#include <functional>
#include <optional>

class QWidget;

namespace torv {

class AppLinks;

// Lets a caller take part in the start: the host's checks and the start-up benchmark.
struct StartObserver {
    std::function<void(QWidget& window)> firstFramePainted;
    // Once the application object exists and before any window: an exit code ends the start
    // there (the host's single-instance check handed this start over to a running one).
    std::function<std::optional<int>(AppLinks& links)> beforeWindow;
};

// The library's entry point: builds the window and runs the event loop until it closes.
TORV_APP_EXPORT int runApp(int argc, char** argv);
TORV_APP_EXPORT int runApp(int argc, char** argv, const StartObserver& observer);

} // namespace torv
