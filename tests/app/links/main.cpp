// Runs the links area's test classes; `test_links <Class> [QtTest args]` runs one of them.
#include "test_classes.h"

#include <QCoreApplication>

QObject* makeAppLinksTest();
QObject* makeSingleInstanceTest();
QObject* makeAuthLinkTest();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTestClasses(argc, argv,
                          {testClass(makeAppLinksTest), testClass(makeSingleInstanceTest),
                           testClass(makeAuthLinkTest)});
}
