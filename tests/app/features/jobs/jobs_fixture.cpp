/*
 * Sets up a repair shop for tests and fills it with jobs at chosen stages. Jobs enter through a
 * store opened on the shop's database, which accepts a check-in time, and then advance through the
 * controller's own status changes. A refused step is reported with QTest::qFail, which records the
 * failure but does not leave the function, so the helpers still return a job, possibly a default
 * one.
 */
#include "jobs_fixture.h"

#include <QTest>

namespace torv::test {

JobsShop::JobsShop()
{
    jobs = std::make_unique<JobsController>(*shop.records, *shop.draft, *shop.settings);
}

// The controller is built on the shop's records, draft and settings, so it goes first, whatever
// the member order.
JobsShop::~JobsShop() { jobs.reset(); }

void JobsShop::restart()
{
    // No controller exists while the shop restarts; the new one is built from what the shop's
    // pointers hold afterwards.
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
    // Starting from the stored job makes an empty path return it unchanged, and an id that yields
    // no job give a default RepairJob.
    std::optional<RepairJob> last = shop.jobs->job(id);
    for (JobStatus status : path) {
        const RecordsResult<RepairJob> moved = shop.jobs->changeStatus(id, status);
        if (!moved) {
            QTest::qFail(qPrintable(QStringLiteral("moving to %1 failed: %2")
                                        .arg(jobStatusLabel(status), moved.error)),
                         __FILE__, __LINE__);
            // Later steps are skipped, and `last` keeps the job as of the last accepted move.
            break;
        }
        last = moved.value;
    }
    return last.value_or(RepairJob{});
}

// Lists the moves after check-in, target last, in the form walk() takes. Repairing goes by way of
// WaitingForParts, while Ready and Collected skip it.
QList<JobStatus> pathTo(JobStatus status)
{
    using S = JobStatus;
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

// Five jobs of a fortnight, as numbered JOB-0001 to JOB-0005:
//   1 Ana   Google Pixel 8      battery drains     in 10 days ago, promised 2 days ago, repairing
//   2 Ben   Apple iPhone 12     cracked screen     in 5 days ago, promised in 3 days, parts
//   3 Cem   Samsung Galaxy S21  won't charge 100%_ in 3 days ago, promised yesterday, ready
//   4 Dana  Google Pixel 7      battery swollen    in yesterday, nothing promised, checked in
//   5 Eli   Apple iPhone 11     water damage       in 20 days ago, promised 15 days ago, returned
void fillFortnight(JobsShop& s)
{
    // Read once, so check-in times and promised dates count from the same day even if midnight
    // passes during the fill.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    struct Row {
        const char* name;
        const char* phone;
        const char* brand;
        const char* model;
        const char* problem;
        int inDays;
        // Days from today, negative for the past; nullopt leaves promisedOn unset, as for Dana.
        std::optional<int> promisedDays;
        QList<JobStatus> path;
    };
    using S = JobStatus;
    // Row order is check-in order, so inserting a row shifts the job numbers after it.
    const QList<Row> rows{
        {"Ana",
         "+34 600 111 222",
         "Google",
         "Pixel 8",
         "battery drains",
         -10,
         -2,
         {S::Diagnosing, S::Repairing}},
        {"Ben",
         "+34 600 111 333",
         "Apple",
         "iPhone 12",
         "cracked screen",
         -5,
         3,
         {S::Diagnosing, S::WaitingForParts}},
        {"Cem",
         "+34 600 111 444",
         "Samsung",
         "Galaxy S21",
         "won't charge 100%_",
         -3,
         -1,
         {S::Diagnosing, S::Repairing, S::Ready}},
        {"Dana", "+34 600 111 555", "Google", "Pixel 7", "battery swollen", -1, std::nullopt, {}},
        {"Eli",
         "+34 600 111 666",
         "Apple",
         "iPhone 11",
         "water damage",
         -20,
         -15,
         {S::Diagnosing, S::ReturnedUnrepaired}},
    };
    for (const Row& row : rows) {
        JobInput input = phoneJob(QString::fromUtf8(row.name), QString::fromUtf8(row.phone),
                                  QString::fromUtf8(row.model), QString::fromUtf8(row.problem),
                                  QString::fromUtf8(row.brand));
        if (row.promisedDays)
            input.promisedOn = today.addDays(*row.promisedDays);
        // With inDays -10, Ana's check-in falls ten days ago at the current time of day.
        const RepairJob job = checkInAt(s, input, now.addDays(row.inDays));
        walk(s, job.id, row.path);
    }
    s.jobs->setToday(today);
}

} // namespace torv::test
