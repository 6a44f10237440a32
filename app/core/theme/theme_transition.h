#pragma once

#include "core/theme/torv_theme.h"

class QWidget;

namespace torv {

// Makes `theme` current and cross-fades `window` from its old look to the new one over
// the theme's change duration. Without a visible window it simply applies the theme.
void applyThemeWithCrossFade(QWidget* window, const TorvTheme& theme);

} // namespace torv
