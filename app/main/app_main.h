#pragma once

#include "core/app_export.h"
#include "main/app_platform.h"

#include <functional>
#include <memory>

class QApplication;
class QWidget;

namespace torv {

// Lets a caller watch the start without changing it (the start-up benchmark).
struct StartObserver {
    std::function<void(QWidget& window)> firstFramePainted;
};

// Names, version, locale and fonts of the application object; closing the last window quits.
// Before anything else is created.
TORV_APP_EXPORT void prepareApplication(QApplication& app);

// The running app: the backend connection, the state container and the window, built and
// shown (once the event loop runs) on construction.
class TORV_APP_EXPORT RunningApp {
public:
    explicit RunningApp(const AppPlatform& platform, const StartObserver& observer = {});
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    QWidget& window() const;
    // Runs the event loop until the app quits, then lets the backend client finish its writes.
    int exec();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// The library's entry point without a host: builds the window and runs the event loop until
// it closes.
TORV_APP_EXPORT int runApp(int argc, char** argv);
TORV_APP_EXPORT int runApp(int argc, char** argv, const StartObserver& observer);

} // namespace torv
