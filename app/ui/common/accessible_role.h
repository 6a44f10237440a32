#pragma once

#include "core/app_export.h"

#include <QAccessible>

class QWidget;

namespace torv {

// Gives a custom-painted widget the role a screen reader announces (a button, a picture, a
// notice…) instead of a plain pane. Call it first in the widget's constructor, before its name
// is set. A TapSurface with the Button role also offers the press action, which taps it.
TORV_APP_EXPORT void setAccessibleRole(QWidget* widget, QAccessible::Role role);

} // namespace torv
