/*
 * Builds a shop with a jobs controller on top and moves repair jobs through it: phoneJob fills the
 * input, checkInAt stores it at a chosen time, and walk applies a list of status changes, which
 * pathTo can supply.
 */
#include "jobs_fixture.h"

#include <QTest>

namespace torv::test {

JobsShop::JobsShop()
{
    jobs = std::make_unique<JobsController>(*shop.records, *shop.draft, *shop.settings);
}

JobsShop::~JobsShop() { jobs.reset(); }

void JobsShop::restart()
{
    // The controller was built on the shop's own objects, so it goes before the shop restarts and
    // is made again from what the shop holds afterwards.
    jobs.reset();
    shop.restart();
    jobs = std::make_unique<JobsController>(*shop.records, *shop.draft, *shop.settings);
}

JobInput phoneJob(const QString& customer, const QString& phone, const QString& model,
                  const QString& problem, const QString& brand)
{
    JobInput input;
    input.customer.name = customer;
    input.customer.phone = phone;
    input.device.brand = brand;
    input.device.model = model;
    input.problem = problem;
    return input;
}

RepairJob checkInAt(JobsShop& shop, const JobInput& input, const QDateTime& at)
{
    const RecordsResult<RepairJob> job = JobsStore(shop.database()).checkIn(input, at);
    if (!job)
        QTest::qFail(qPrintable(QStringLiteral("check-in failed: ") + job.error), __FILE__,
                     __LINE__);
    return job ? *job.value : RepairJob{};
}

RepairJob walk(JobsShop& shop, qint64 id, const QList<JobStatus>& path)
{
    std::optional<RepairJob> last = shop.jobs->job(id);
    // Stops at the first refused move and returns the job as it last stood; an empty path returns
    // the job as read.
    for (JobStatus status : path) {
        const RecordsResult<RepairJob> moved = shop.jobs->changeStatus(id, status);
        if (!moved) {
            QTest::qFail(qPrintable(QStringLiteral("moving to %1 failed: %2")
                                        .arg(jobStatusLabel(status), moved.error)),
                         __FILE__, __LINE__);
            break;
        }
        last = moved.value;
    }
    return last.value_or(RepairJob{});
}

QList<JobStatus> pathTo(JobStatus status)
{
    using S = JobStatus;
    // CheckedIn is the starting point, so no path contains it. Ready skips WaitingForParts, while
    // the path to Repairing passes through it.
    switch (status) {
    case S::CheckedIn: return {};
    case S::Diagnosing: return {S::Diagnosing};
    case S::WaitingForParts: return {S::Diagnosing, S::WaitingForParts};
    case S::Repairing: return {S::Diagnosing, S::WaitingForParts, S::Repairing};
    case S::Ready: return {S::Diagnosing, S::Repairing, S::Ready};
    case S::Collected: return {S::Diagnosing, S::Repairing, S::Ready, S::Collected};
    case S::ReturnedUnrepaired: return {S::Diagnosing, S::ReturnedUnrepaired};
    }
    return {};
}

} // namespace torv::test
