#pragma once

#include <QObject>

#include <QString>

#include <memory>

// The test classes of the invoice domain, run one after another by main.cpp.
std::unique_ptr<QObject> makeMoneyTest();
std::unique_ptr<QObject> makeInvoiceModelTest();
std::unique_ptr<QObject> makeSettingsModelTest();
std::unique_ptr<QObject> makeStorageTest();
std::unique_ptr<QObject> makeControllersTest();

// Child process mode used by the storage test: rewrites a draft into the store at `path`
// until it is killed.
int runDraftWriter(const QString& path);
