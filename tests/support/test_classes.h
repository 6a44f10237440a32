#pragma once

// Runs several QtTest classes in one program, each with the program's arguments. A class
// name as the first argument runs that class alone, with the arguments after it:
//   test_update UpdateControllerTest checkAndUpdate
#include <QByteArray>
#include <QObject>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using TestClassFactory = std::function<std::unique_ptr<QObject>()>;

inline int runTestClasses(int argc, char** argv, const std::vector<TestClassFactory>& classes)
{
    const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool oneClass = !first.isEmpty() && !first.startsWith('-');
    int failures = 0;
    for (const TestClassFactory& make : classes) {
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

// Wraps a `QObject* makeX()` factory.
inline TestClassFactory testClass(QObject* (*make)())
{
    return [make] { return std::unique_ptr<QObject>(make()); };
}
