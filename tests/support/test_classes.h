#pragma once

// The one runner of the QtTest programs (tests/support/test_main.cpp). Each test file
// registers its classes after their definition:
//   TORV_TEST_CLASS(HomeScreenTest);
// and the program runs every class it holds, in the order its sources are listed, each with
// the program's arguments:
//   test_guides [QtTest args]                 every class
//   test_guides [args] HomeScreenTest [args]  that class alone
//   test_guides someFunction[:row] [args]     the classes that have that function
#include <QByteArray>
#include <QObject>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A registered class: its meta-object (its name and functions, without making one) and how to
// make one, which the runner does just before its tests run.
struct TestClass {
    const QMetaObject* metaObject;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<TestClass>& registeredTestClasses();

struct TestClassRegistration {
    explicit TestClassRegistration(TestClass testClass)
    {
        registeredTestClasses().push_back(std::move(testClass));
    }
};

#define TORV_TEST_CLASS(Class)                                                                     \
    static const TestClassRegistration torvTestClass_##Class(                                      \
        {&Class::staticMetaObject,                                                                 \
         [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); }})

// What a program does around its tests, registered by one of its files:
//   static const TestProgramRegistration setup({.prepare = [] { return prepareUiTest(); }});
struct TestProgramSetup {
    // Before the application object exists: what it reads as it starts. False: the program
    // cannot test here and exits with 3.
    std::function<bool()> beforeApplication = {};
    // A helper process the program's own tests start (`test_records --issue-writer PATH`):
    // the helper's exit code instead of the tests, or nothing when the arguments are not its.
    std::function<std::optional<int>(int argc, char** argv)> helper = {};
    // Once the application exists, before the first test. False: exits with 3.
    std::function<bool()> prepare = {};
};

std::vector<TestProgramSetup>& testProgramSetups();

struct TestProgramRegistration {
    explicit TestProgramRegistration(TestProgramSetup setup)
    {
        testProgramSetups().push_back(std::move(setup));
    }
};

namespace torv_test_runner {

// QtTest's options that take a value: the value is no function name.
inline bool takesValue(const QByteArray& option)
{
    static const QByteArray withValue[] = {
        "-o",    "-maxwarnings", "-eventdelay", "-keydelay",     "-mousedelay",  "-repeat",
        "-seed", "-iterations",  "-median",     "-minimumvalue", "-minimumtotal"};
    return std::find(std::begin(withValue), std::end(withValue), option) != std::end(withValue);
}

// Whether the class has one of the functions named on the command line, or none are named.
inline bool hasNamedFunction(const QMetaObject& meta, int argc, char** argv)
{
    bool anyNamed = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            if (takesValue(arg))
                ++i;
            continue;
        }
        anyNamed = true;
        const qsizetype colon = arg.indexOf(':'); // "function:row"
        const QByteArray function = colon < 0 ? arg : arg.first(colon);
        if (meta.indexOfMethod(QByteArray(function + "()").constData()) >= 0)
            return true;
    }
    return !anyNamed;
}

} // namespace torv_test_runner

// Runs `classes` as the comment at the top says; 0 when every class passed.
inline int runTestClasses(int argc, char** argv, const std::vector<TestClass>& classes)
{
    // A class named among the arguments runs alone, without its name in the arguments.
    std::vector<char*> args(argv, argv + argc);
    const TestClass* only = nullptr;
    for (int i = 1; i < argc && !only; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            if (torv_test_runner::takesValue(arg))
                ++i;
            continue;
        }
        for (const TestClass& testClass : classes) {
            if (arg == testClass.metaObject->className()) {
                only = &testClass;
                args.erase(args.begin() + i);
                break;
            }
        }
    }
    if (only)
        return QTest::qExec(only->make().get(), int(args.size()), args.data()) == 0 ? 0 : 1;
    int failures = 0;
    for (const TestClass& testClass : classes) {
        if (torv_test_runner::hasNamedFunction(*testClass.metaObject, argc, argv))
            failures += QTest::qExec(testClass.make().get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
