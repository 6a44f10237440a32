// The main of every QtTest program: the application its tests need (TORV_TEST_APPLICATION,
// set per program by torv_add_qtest), what the program registered to do around its tests,
// then every registered test class (test_classes.h).
#include "test_classes.h"

#define TORV_TEST_HEADER(name) <name>
#include TORV_TEST_HEADER(TORV_TEST_APPLICATION)

std::vector<TestClass>& registeredTestClasses()
{
    static std::vector<TestClass> classes;
    return classes;
}

std::vector<TestProgramSetup>& testProgramSetups()
{
    static std::vector<TestProgramSetup> setups;
    return setups;
}

int main(int argc, char** argv)
{
    for (const TestProgramSetup& setup : testProgramSetups()) {
        if (setup.beforeApplication && !setup.beforeApplication())
            return 3;
    }
    TORV_TEST_APPLICATION app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QtTest's own main does
    for (const TestProgramSetup& setup : testProgramSetups()) {
        if (!setup.helper)
            continue;
        if (const std::optional<int> exitCode = setup.helper(argc, argv))
            return *exitCode;
    }
    for (const TestProgramSetup& setup : testProgramSetups()) {
        if (setup.prepare && !setup.prepare())
            return 3;
    }
    return runTestClasses(argc, argv, registeredTestClasses());
}
