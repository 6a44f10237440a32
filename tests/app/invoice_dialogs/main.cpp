/*
 * Hands four test classes to the shared runner after fixing the look they run under: app fonts
 * loaded, motion switched off and the dark theme applied, all once the QApplication exists.
 */
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include "test_classes.h"

#include <QApplication>

QObject* makeShopProfileTest();
QObject* makeFavoritesTest();
QObject* makeCustomizerTest();
QObject* makeDocumentDefaultsTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    torv::loadAppFonts();
    torv::motion::setEnabled(false);
    torv::ThemeRuntime::instance().apply(torv::TorvTheme::dark());
    return runTestClasses(argc, argv,
                          {testClass(makeShopProfileTest), testClass(makeFavoritesTest),
                           testClass(makeCustomizerTest), testClass(makeDocumentDefaultsTest)});
}
