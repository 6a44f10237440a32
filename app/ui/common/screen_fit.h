#pragma once

#include "core/app_export.h"

#include <QSize>

class QWidget;

namespace torv {

// `wanted`, made small enough to lie whole on the screen that shows `near` (its available
// area, less a margin for the window frame), so a dialog's buttons are never off-screen on a
// small display. The dialog's own layout scrolls or wraps what no longer fits.
TORV_APP_EXPORT QSize fitOnScreen(const QWidget* near, QSize wanted);

} // namespace torv
