// The jobs list over a shop's records of 20,000 repair jobs in a real SQLite file:
//   open:    from opening the records file (a new connection, as a start of the app does) to
//            what the jobs list shows first: the counts per status with the overdue ones, the
//            jobs waiting longest, and the first page of 100 jobs, newest first, with the count;
//   search:  one search of the list (first page and count) for a customer's name, a phone's
//            digits, a device and problem, a job number, and a text that matches nothing;
//   filter:  one status, and the overdue jobs.
// Prints median, p90 and max of each in milliseconds.
#include "../common/bench_support.h"
#include "../common/records_bench_support.h"
#include "features/invoice/records/records_database.h"
#include "features/jobs/jobs_queries.h"
#include "features/jobs/jobs_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace torv;

namespace {

const char* const kFirstNames[] = {"Ana",  "Ben", "Chloé", "Dara",  "Eli",  "Farah", "Goran",
                                   "Hana", "Ivo", "Jun",   "Kemal", "Lena", "Mateo", "Nia"};
const char* const kModels[] = {"iPhone 12",     "iPhone 15 Pro", "Galaxy S21",    "Pixel 8",
                               "Redmi Note 12", "iPad Air",      "Galaxy Tab S8", "MacBook Air"};
const char* const kProblems[] = {"battery drains by noon", "cracked screen",    "won't charge",
                                 "back glass shattered",   "no sound in calls", "camera blurry"};

const QDate kToday(2027, 1, 2);

// Checks in `count` jobs over about two years through the real check-in path; the older ones
// are collected or returned, the last few hundred are still in the shop at every step. Only
// the seeding runs without syncing to disk.
void seed(RecordsDatabase& db, int count)
{
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    JobsStore store(db);
    using S = JobStatus;
    const QList<QList<S>> paths{
        {},
        {S::Diagnosing},
        {S::Diagnosing, S::WaitingForParts},
        {S::Diagnosing, S::Repairing},
        {S::Diagnosing, S::Repairing, S::Ready},
    };
    for (int i = 0; i < count; ++i) {
        const int customer = i % 1500;
        JobInput input;
        input.customer.name = QString::fromUtf8(kFirstNames[customer % 14]) +
                              QStringLiteral(" Customer %1").arg(customer);
        input.customer.phone = QStringLiteral("+49 170 %1").arg(1000000 + customer * 37);
        input.device.brand = QStringLiteral("Brand");
        input.device.model = QString::fromUtf8(kModels[i % 8]);
        input.device.serial = QString::number(350000000000000LL + qint64(i) * 7919);
        input.device.accessories = QStringLiteral("case");
        input.problem = QString::fromUtf8(kProblems[i % 6]);
        input.technician = QStringLiteral("Tech %1").arg(i % 4);
        const QDateTime at =
            QDateTime(kToday.addDays(-730 + (i * 730) / count), QTime(9, 0)).addSecs(i % 40 * 600);
        input.promisedOn = at.date().addDays(3);
        const RecordsResult<RepairJob> job = store.checkIn(input, at);
        if (!job) {
            QTextStream(stderr) << "seeding failed: " << job.error << '\n';
            std::exit(1);
        }
        const bool recent = i >= count - 400;
        const QList<S> path =
            recent ? paths[i % 5]
                   : (i % 10 == 0 ? QList<S>{S::Diagnosing, S::ReturnedUnrepaired}
                                  : QList<S>{S::Diagnosing, S::Repairing, S::Ready, S::Collected});
        for (S status : path)
            store.changeStatus(job->id, status, {}, at.addSecs(3600));
    }
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// The first page of `query`, timed; its total in `rows`.
QList<double> pageTimes(RecordsDatabase& db, const JobQuery& query, int runs, int* rows)
{
    *rows = JobsQueries(db).page(query).total;
    return bench::warmTimes(runs, [&db, &query] { JobsQueries(db).page(query); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::RecordsBenchArgs args =
        bench::RecordsBenchArgs::parse(app.arguments(), QStringLiteral("--jobs"), 20000, 30);
    const int runs = args.runs;
    QTemporaryDir dir;
    const QString path =
        bench::seededRecords(args, dir, QStringLiteral("%1 jobs").arg(args.rows), seed);

    JobQuery first;
    first.today = kToday;
    QList<double> open;
    int total = 0;
    JobCounts counts;
    for (int r = 0; r < runs; ++r) {
        open.append(bench::millisecondsOf([&] {
            RecordsDatabase db(path);
            counts = JobsQueries(db).counts(kToday);
            JobsQueries(db).longestWaiting(5);
            total = JobsQueries(db).page(first).total;
        }));
    }
    bench::report(QStringLiteral("open the jobs list (%1 jobs, %2 open, %3 overdue: counts, "
                                 "longest waiting, first 100 with count)")
                      .arg(total)
                      .arg(counts.open())
                      .arg(counts.overdue),
                  open, 100);

    RecordsDatabase db(path);
    const struct {
        const char* name;
        const char* text;
    } searches[] = {
        {"search a customer's name", "hana customer 7"},
        {"search phone digits", "1701000370"},
        {"search a device", "pixel 8"},
        {"search a problem", "battery"},
        {"search a job number", "job-19999"},
        {"search matching nothing", "zzzz-no-such-text"},
    };
    for (const auto& s : searches) {
        JobQuery query;
        query.text = QString::fromUtf8(s.text);
        query.today = kToday;
        int matches = 0;
        const QList<double> times = pageTimes(db, query, runs, &matches);
        bench::report(QStringLiteral("%1 (%2 matches)").arg(QString::fromUtf8(s.name)).arg(matches),
                      times, 50);
    }
    JobQuery waiting;
    waiting.statuses = {JobStatus::WaitingForParts};
    waiting.today = kToday;
    JobQuery overdue;
    overdue.overdueOnly = true;
    overdue.today = kToday;
    for (const auto& [name, query] :
         {std::pair{"status: waiting for parts", waiting}, std::pair{"overdue", overdue}}) {
        int matches = 0;
        const QList<double> times = pageTimes(db, query, runs, &matches);
        bench::report(QStringLiteral("%1 (%2 matches)").arg(QString::fromUtf8(name)).arg(matches),
                      times, 50);
    }
    return 0;
}
