#pragma once

#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

// The state every screen test starts from: the app's fonts, animations at their end, dark
// theme. Returns whether the fonts loaded. Programs of screen tests list screen_test_setup.cpp,
// which does this before their first test.
inline bool prepareUiTest()
{
    torv::motion::setEnabled(false);
    torv::ThemeRuntime::instance().apply(torv::TorvTheme::dark());
    return torv::loadAppFonts();
}
