#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The test classes of the records, run one after another by main.cpp.
std::unique_ptr<QObject> makeIssuingTest();
std::unique_ptr<QObject> makePaymentsTest();
std::unique_ptr<QObject> makeSearchTest();
std::unique_ptr<QObject> makeExportsTest();
std::unique_ptr<QObject> makeSafetyTest();
std::unique_ptr<QObject> makeShopDayTest();

// The child process of the crash test: issues invoices into the records at `path` until it is
// killed, printing each number once its transaction has committed.
int runIssueWriter(const QString& path);
