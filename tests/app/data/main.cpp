// Runs the data area's test classes; `test_data <Class> [QtTest args]` runs one of them.
#include <QCoreApplication>
#include <QtTest>

#include <memory>
#include <utility>

QObject* makeJsonLayerTest();
QObject* makeReadersTest();
QObject* makeTorvApiTest();
QObject* makeBackendIntegrationTest();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::pair<const char*, QObject* (*)()> classes[] = {
        {"JsonLayerTest", makeJsonLayerTest},
        {"ReadersTest", makeReadersTest},
        {"TorvApiTest", makeTorvApiTest},
        {"BackendIntegrationTest", makeBackendIntegrationTest},
    };
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    int failures = 0;
    for (const auto& [name, make] : classes) {
        const bool chosen = only == name;
        if (!only.isEmpty() && !only.startsWith('-') && !chosen)
            continue;
        std::unique_ptr<QObject> test(make());
        if (chosen) {
            argv[1] = argv[0];
            failures += QTest::qExec(test.get(), argc - 1, argv + 1);
        } else {
            failures += QTest::qExec(test.get(), argc, argv);
        }
    }
    return failures == 0 ? 0 : 1;
}
