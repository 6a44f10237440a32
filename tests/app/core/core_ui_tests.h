#pragma once

#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

// The state every GUI test starts from: the app's fonts, animations at their end, dark
// theme. Returns whether the fonts loaded.
inline bool prepareUiTest()
{
    torv::motion::setEnabled(false);
    torv::ThemeRuntime::instance().apply(torv::TorvTheme::dark());
    return torv::loadAppFonts();
}

// Each file of the GUI test program runs its test classes through one function.
int runFontsThemeTests(int argc, char** argv);
int runComponentTests(int argc, char** argv);
int runBrandedPhotoTests(int argc, char** argv);
int runRootWindowTests(int argc, char** argv);
int runContrastTests(int argc, char** argv);
