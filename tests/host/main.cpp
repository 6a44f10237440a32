// Runs the host's test classes; `test_host <Class> [QtTest args]` runs one of them.
#include "test_classes.h"

#include "main/app_main.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

QObject* makeChannelTest();
QObject* makeStartTest();
QObject* makeMacRelocatorTest();
QObject* makeLinuxRelocatorTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window's preferences go to a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // The start's single-instance socket too: a running app, or another test's, is not this
    // test's instance.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    torv::prepareApplication(app);
    return runTestClasses(argc, argv,
                          {testClass(makeChannelTest), testClass(makeStartTest),
                           testClass(makeMacRelocatorTest), testClass(makeLinuxRelocatorTest)});
}
