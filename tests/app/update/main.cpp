// Runs the update area's test classes; `test_update <Class> [QtTest args]` runs one of them.
#include "test_classes.h"

#include <QApplication>

QObject* makeUpdateTest();
QObject* makeUpdateServiceTest();
QObject* makeUpdateControllerTest();
QObject* makeUpdateScreensTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return runTestClasses(argc, argv,
                          {testClass(makeUpdateTest), testClass(makeUpdateServiceTest),
                           testClass(makeUpdateControllerTest), testClass(makeUpdateScreensTest)});
}
