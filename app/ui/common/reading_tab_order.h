#pragma once

#include "core/app_export.h"

class QWidget;

namespace torv {

// Chains the Tab order of every focusable widget under `root` in layout order (top to bottom,
// left to right as laid out), whatever order they were created in. Call again after rows are
// added or moved.
TORV_APP_EXPORT void setReadingTabOrder(QWidget* root);

} // namespace torv
