#pragma once

#include <QtCore/qglobal.h>

#include <functional>

#if defined(TORV_APP_LIBRARY)
#define TORV_APP_EXPORT Q_DECL_EXPORT
#else
#define TORV_APP_EXPORT Q_DECL_IMPORT
#endif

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
