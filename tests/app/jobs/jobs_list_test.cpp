#include "jobs_fixture.h"
#include "jobs_tests.h"

#include <QSignalSpy>
#include <QTest>

using namespace torv;
using namespace torv::test;

namespace {

// Five jobs of a fortnight, as numbered JOB-0001 to JOB-0005:
//   1 Ana   Google Pixel 8      battery drains     in 10 days ago, promised 2 days ago, repairing
//   2 Ben   Apple iPhone 12     cracked screen     in 5 days ago, promised in 3 days, parts
//   3 Cem   Samsung Galaxy S21  won't charge 100%_ in 3 days ago, promised yesterday, ready
//   4 Dana  Google Pixel 7      battery swollen    in yesterday, nothing promised, checked in
//   5 Eli   Apple iPhone 11     water damage       in 20 days ago, promised 15 days ago, returned
void fillFortnight(JobsShop& s)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    struct Row {
        const char* name;
        const char* phone;
        const char* brand;
        const char* model;
        const char* problem;
        int inDays;
        std::optional<int> promisedDays;
        QList<JobStatus> path;
    };
    using S = JobStatus;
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
        const RepairJob job = checkInAt(s, input, now.addDays(row.inDays));
        walk(s, job.id, row.path);
    }
    s.jobs->setToday(today);
}

QStringList numbers(const QList<RepairJob>& jobs)
{
    QStringList out;
    for (const RepairJob& job : jobs)
        out << job.number.right(1);
    return out;
}

} // namespace

// The jobs list: search, status filters, overdue, the counts per status and the jobs waiting
// longest.
class JobsListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchAndFilters_data()
    {
        using S = JobStatus;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<JobStatus>>("statuses");
        QTest::addColumn<bool>("overdueOnly");
        QTest::addColumn<QStringList>("expected"); // job numbers' last digits, newest first
        QTest::newRow("everything")
            << "" << QList<S>{} << false << QStringList{"4", "3", "2", "1", "5"};
        QTest::newRow("phone by its digits")
            << "600111333" << QList<S>{} << false << QStringList{"2"};
        QTest::newRow("device, any case")
            << "PIXEL" << QList<S>{} << false << QStringList{"4", "1"};
        QTest::newRow("brand and model as one")
            << "google pixel 8" << QList<S>{} << false << QStringList{"1"};
        QTest::newRow("problem") << "battery" << QList<S>{} << false << QStringList{"4", "1"};
        QTest::newRow("wildcards are plain text")
            << "100%_" << QList<S>{} << false << QStringList{"3"};
        QTest::newRow("job number") << "job-0002" << QList<S>{} << false << QStringList{"2"};
        QTest::newRow("two statuses")
            << "" << QList<S>{S::Ready, S::CheckedIn} << false << QStringList{"4", "3"};
        QTest::newRow("overdue: promised, passed, still on the bench")
            << "" << QList<S>{} << true << QStringList{"1"};
        QTest::newRow("text and status")
            << "google" << QList<S>{S::Repairing} << false << QStringList{"1"};
        QTest::newRow("no match") << "nokia" << QList<S>{} << false << QStringList{};
    }
    void searchAndFilters()
    {
        QFETCH(QString, text);
        QFETCH(QList<JobStatus>, statuses);
        QFETCH(bool, overdueOnly);
        QFETCH(QStringList, expected);
        JobsShop s;
        fillFortnight(s);
        JobQuery query;
        query.text = text;
        query.statuses = statuses;
        query.overdueOnly = overdueOnly;
        const JobPage page = s.jobs->page(query);
        QCOMPARE(numbers(page.rows), expected);
        QCOMPARE(page.total, expected.size());
    }

    void pagesCountEveryMatch()
    {
        JobsShop s;
        fillFortnight(s);
        JobQuery query;
        query.limit = 2;
        query.offset = 2;
        query.sort = JobSort::CheckedInOldestFirst;
        const JobPage page = s.jobs->page(query);
        QCOMPARE(numbers(page.rows), (QStringList{"2", "3"}));
        QCOMPARE(page.total, 5);
        query.sort = JobSort::PromisedSoonestFirst;
        query.offset = 0;
        query.limit = 5;
        QCOMPARE(numbers(s.jobs->page(query).rows), (QStringList{"5", "1", "3", "2", "4"}));
    }

    void theDayAtAGlance()
    {
        JobsShop s;
        fillFortnight(s);
        const JobCounts counts = s.jobs->state().counts;
        QCOMPARE(counts.of(JobStatus::CheckedIn), 1);
        QCOMPARE(counts.of(JobStatus::Diagnosing), 0);
        QCOMPARE(counts.of(JobStatus::WaitingForParts), 1);
        QCOMPARE(counts.of(JobStatus::Repairing), 1);
        QCOMPARE(counts.of(JobStatus::Ready), 1);
        QCOMPARE(counts.of(JobStatus::ReturnedUnrepaired), 1);
        QCOMPARE(counts.open(), 4);
        QCOMPARE(counts.overdue, 1);
        // Waiting on the shop, oldest first: not the ready one, not the returned one.
        QCOMPARE(numbers(s.jobs->state().longestWaiting), (QStringList{"1", "2", "4"}));

        // The state moves with every change and is published whole.
        QSignalSpy spy(s.jobs.get(), &JobsController::changed);
        const quint64 before = s.jobs->state().revision;
        JobQuery byName;
        byName.text = QStringLiteral("600 111 222"); // "ana" is in "Dana" too
        const RepairJob ana = s.jobs->page(byName).rows.first();
        QVERIFY(s.jobs->changeStatus(ana.id, JobStatus::Ready));
        QCOMPARE(spy.count(), 1);
        QVERIFY(s.jobs->state().revision > before);
        QCOMPARE(s.jobs->state().counts.overdue, 0);
        QCOMPARE(s.jobs->state().counts.of(JobStatus::Ready), 2);
        QCOMPARE(numbers(s.jobs->state().longestWaiting), (QStringList{"2", "4"}));
        // Tomorrow Ben's promise has not passed yet; in four days it has.
        s.jobs->setToday(QDate::currentDate().addDays(4));
        QCOMPARE(s.jobs->state().counts.overdue, 1);
    }
};

std::unique_ptr<QObject> makeJobsListTest() { return std::make_unique<JobsListTest>(); }

#include "jobs_list_test.moc"
