// Runs the data area's test classes; `test_data <Class> [QtTest args]` runs one of them.
#include "test_classes.h"

#include <QCoreApplication>

QObject* makeJsonLayerTest();
QObject* makeReadersTest();
QObject* makeTorvApiTest();
QObject* makeBackendIntegrationTest();
QObject* makeOfflineStoreTest();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runTestClasses(argc, argv,
                          {testClass(makeJsonLayerTest), testClass(makeReadersTest),
                           testClass(makeTorvApiTest), testClass(makeBackendIntegrationTest),
                           testClass(makeOfflineStoreTest)});
}
