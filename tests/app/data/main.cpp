#include <QCoreApplication>
#include <QtTest>

#include <memory>

QObject* makeReadersTest();
QObject* makeTorvApiTest();
QObject* makeBackendIntegrationTest();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto make : {makeReadersTest, makeTorvApiTest, makeBackendIntegrationTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
