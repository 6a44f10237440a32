#pragma once

#include "features/jobs/jobs_controller.h"
#include "features/jobs/jobs_store.h"
#include "records_fixture.h"

#include <memory>

namespace torv::test {

// The shop of the records tests with its jobs controller; restart() is an app restart.
struct JobsShop {
    Shop shop;
    std::unique_ptr<JobsController> jobs;

    JobsShop();
    ~JobsShop();
    void restart();
    RecordsDatabase& database() { return shop.records->database(); }
};

// A phone checked in for `problem`.
JobInput phoneJob(const QString& customer, const QString& phone, const QString& model,
                  const QString& problem, const QString& brand = QStringLiteral("Google"));

// Checks a job in through the store at `at`; fails the test when it fails.
RepairJob checkInAt(JobsShop& shop, const JobInput& input, const QDateTime& at);

// Moves a job along `path`; fails the test at the first refusal.
RepairJob walk(JobsShop& shop, qint64 id, const QList<JobStatus>& path);

// The way from check-in to `status`, through the statuses a job passes on its way.
QList<JobStatus> pathTo(JobStatus status);

// Five jobs of a fortnight, numbered JOB-0001 to JOB-0005 (see the definition), with today
// as the controller's day.
void fillFortnight(JobsShop& shop);

} // namespace torv::test

Q_DECLARE_METATYPE(torv::JobStatus)
