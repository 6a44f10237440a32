#pragma once

#include "main/torvane_app.h"

namespace torv {

// The title bar and first page the app's root is built with.
TORV_APP_EXPORT RootParts appRootParts();

} // namespace torv
