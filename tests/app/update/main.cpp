// Runs the update area's test classes; `test_update <Class> [QtTest args]` runs one of them.
#include <QApplication>
#include <QtTest>

#include <memory>
#include <utility>

QObject* makeUpdateTest();
QObject* makeUpdateServiceTest();
QObject* makeUpdateControllerTest();
QObject* makeUpdateScreensTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::pair<const char*, QObject* (*)()> classes[] = {
        {"UpdateTest", makeUpdateTest},
        {"UpdateServiceTest", makeUpdateServiceTest},
        {"UpdateControllerTest", makeUpdateControllerTest},
        {"UpdateScreensTest", makeUpdateScreensTest},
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
