#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QApplication>
#include <QTest>

#include <memory>

QObject* makeShopProfileTest();
QObject* makeFavoritesTest();
QObject* makeCustomizerTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    torv::loadAppFonts();
    torv::motion::setEnabled(false);
    torv::ThemeRuntime::instance().apply(torv::TorvTheme::dark());
    int failures = 0;
    for (auto* make : {&makeShopProfileTest, &makeFavoritesTest, &makeCustomizerTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
