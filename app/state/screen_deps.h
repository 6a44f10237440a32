#pragma once

#include "core/app_export.h"
#include "features/home/home_screen.h"
#include "features/shell/app_shell.h"
#include "features/teardown/teardown_deps.h"

namespace torv {

class AppState;

// The one place that hands the app's holders to the screens: each screen gets the few it uses,
// and nothing below this layer sees the container. A holder is made when its screen needs it.
TORV_APP_EXPORT ShellDeps shellDeps(AppState& state);
TORV_APP_EXPORT HomeDeps homeDeps(AppState& state);
TORV_APP_EXPORT GuideOpenerDeps guideOpenerDeps(AppState& state);
TORV_APP_EXPORT TeardownDeps teardownDeps(AppState& state);

} // namespace torv
