#pragma once

#include <QObject>

#include <memory>

// The test classes of the repair jobs, run one after another by main.cpp.
std::unique_ptr<QObject> makeLifecycleTest();
std::unique_ptr<QObject> makeJobsListTest();
std::unique_ptr<QObject> makeRepairMatchingTest();
std::unique_ptr<QObject> makeJobScenarioTest();
std::unique_ptr<QObject> makeSlipTest();
std::unique_ptr<QObject> makeJobsScreenTest();
std::unique_ptr<QObject> makeJobDetailTest();
std::unique_ptr<QObject> makeJobGuideTest();
