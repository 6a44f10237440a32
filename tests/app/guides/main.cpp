// Runs every registered test class of the guide side, each with the same QtTest arguments.
// A class name as the first argument runs that class alone:
//   test_guides CoachChatTest queuedStoresOutliveTheAppState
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
    const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool oneClass = !first.startsWith('-') && first.endsWith("Test");
    int failures = 0;
    for (const GuideTestFactory& make : guideTestFactories()) {
        const std::unique_ptr<QObject> test = make();
        if (!oneClass) {
            failures += QTest::qExec(test.get(), argc, argv);
        } else if (first == test->metaObject()->className()) {
            argv[1] = argv[0]; // QtTest reads the program name first
            failures += QTest::qExec(test.get(), argc - 1, argv + 1);
        }
    }
    return failures == 0 ? 0 : 1;
}
