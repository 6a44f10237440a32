#pragma once

#include <QObject>

#include <memory>

// The test classes of the invoice domain, run one after another by main.cpp.
std::unique_ptr<QObject> makeMoneyTest();
std::unique_ptr<QObject> makeInvoiceModelTest();
std::unique_ptr<QObject> makeSettingsModelTest();
