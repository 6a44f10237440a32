#pragma once

#include "main/window_size.h"

namespace torv {

class AppLinks;
class MethodChannel;

// What the program hosting the app provides, created by the host before the window and handed
// over as plain objects. Each has a default that serves a run without a host (tests,
// benchmarks). The host owns them and keeps them alive until the app has ended.
struct AppPlatform {
    // Window placement.
    DisplayQuery primaryDisplay = queryPrimaryDisplay;
    // "torvane/updater": where the app asks about its installation. Null: nobody answers, and
    // the app counts as properly installed.
    MethodChannel* updater = nullptr;
    // Links (torvane:…) that reach this instance, and requests of later starts for the window.
    // Null: no link comes.
    AppLinks* links = nullptr;
};

} // namespace torv
