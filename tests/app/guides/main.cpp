// Runs every registered test class of the guide side; `test_guides <Class> [QtTest args]`
// runs one of them.
#include "core_ui_tests.h"
#include "guides_tests.h"
#include "test_classes.h"

#include <QApplication>
#include <QTest>

std::vector<GuideTestFactory>& guideTestFactories()
{
    static std::vector<GuideTestFactory> factories;
    return factories;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!prepareUiTest())
        return 3;
    return runTestClasses(argc, argv, guideTestFactories());
}
