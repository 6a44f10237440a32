// Runs every registered test class of the guide side, each with the same arguments, so a
// class can be picked with the usual QtTest options.
#include "core_ui_tests.h"
#include "guides_tests.h"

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
    int failures = 0;
    for (const GuideTestFactory& make : guideTestFactories()) {
        const std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
