/*
 * Runs the listed invoice test classes one after another in one process, each destroyed before the
 * next is built, and reduces their summed failures to exit code 0 or 1.
 */
#include "invoice_tests.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<std::function<std::unique_ptr<QObject>()>> suites {
        makeMoneyTest,
        makeInvoiceModelTest,
        makeSettingsModelTest,
    };
    int failures = 0;
    for (const auto& make : suites) {
        const std::unique_ptr<QObject> suite = make();
        failures += QTest::qExec(suite.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
