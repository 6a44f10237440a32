#include "jobs_tests.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Whether the suite has one of the test functions named on the command line (or none are
// named), so that `test_jobs someFunction` runs just the suite that has it.
bool wanted(const QObject& suite, int argc, char** argv)
{
    bool anyNamed = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-') || arg.contains('.'))
            continue;
        anyNamed = true;
        const qsizetype colon = arg.indexOf(':');
        const QByteArray function = colon < 0 ? arg : arg.first(colon);
        if (suite.metaObject()->indexOfMethod(QByteArray(function + "()").constData()) >= 0)
            return true;
    }
    return !anyNamed;
}

} // namespace

int main(int argc, char** argv)
{
    // The slip is laid out with the invoices' fonts, and the jobs page is a widget.
    QApplication app(argc, argv);
    const std::vector<std::function<std::unique_ptr<QObject>()>> suites{
        makeLifecycleTest, makeJobsListTest,   makeRepairMatchingTest, makeJobScenarioTest,
        makeSlipTest,      makeJobsScreenTest, makeJobDetailTest,      makeJobGuideTest,
    };
    int failures = 0;
    for (const auto& make : suites) {
        const std::unique_ptr<QObject> suite = make();
        if (wanted(*suite, argc, argv))
            failures += QTest::qExec(suite.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
