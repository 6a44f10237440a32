// Part of the programs of screen tests: they start from the app's fonts, no animations and the
// dark theme (screen_test_setup.h), and cannot test without the fonts.
#include "screen_test_setup.h"
#include "test_classes.h"

static const TestProgramRegistration uiTestSetup({.prepare = [] { return prepareUiTest(); }});
