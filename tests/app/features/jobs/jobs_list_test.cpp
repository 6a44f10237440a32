/*
 * Checks what the jobs controller answers about the five jobs that fillFortnight() stores: the
 * rows and total that page() returns for a query, and the counts and waiting list held in state().
 * Each test run builds and fills its own JobsShop, so a status change in one cannot reach another.
 * The expected lists rest on the fixture, so a change to its jobs, days or statuses means working
 * these lists out again.
 */
#include "jobs_fixture.h"
#include "test_classes.h"

#include <QSignalSpy>
#include <QTest>

using namespace torv;
using namespace torv::test;

namespace {

// Cuts each job number to its last character, so JOB-0003 becomes "3" and the order of the rows
// can be compared as a short list. The digits stay distinct while the fixture has fewer than ten
// jobs.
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
        // Job 5 comes last despite the highest number: rows are ordered by check-in time, and that
        // job was checked in before the others.
        QTest::newRow("everything")
            << "" << QList<S>{} << false << QStringList{"4", "3", "2", "1", "5"};
        QTest::newRow("phone by its digits")
            << "600111333" << QList<S>{} << false << QStringList{"2"};
        QTest::newRow("device, any case")
            << "PIXEL" << QList<S>{} << false << QStringList{"4", "1"};
        QTest::newRow("brand and model as one")
            << "google pixel 8" << QList<S>{} << false << QStringList{"1"};
        QTest::newRow("problem") << "battery" << QList<S>{} << false << QStringList{"4", "1"};
        // In an SQL LIKE pattern % and _ match other characters; here they must match as typed,
        // which only job 3 does.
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
        // Oldest first the jobs run 5, 1, 2, 3, 4. Skipping two and taking two leaves 2 and 3,
        // while the total still counts all five matches.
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
        // A ready job is still open and a returned one is not: 1 + 0 + 1 + 1 + 1 = 4 of the five.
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
        // Job 1 is both under repair and the overdue one, so this single move must lower the
        // overdue count, raise Ready from 1 to 2 and shorten the waiting list, all under one
        // signal.
        QVERIFY(s.jobs->changeStatus(ana.id, JobStatus::Ready));
        QCOMPARE(spy.count(), 1);
        QVERIFY(s.jobs->state().revision > before);
        QCOMPARE(s.jobs->state().counts.overdue, 0);
        QCOMPARE(s.jobs->state().counts.of(JobStatus::Ready), 2);
        QCOMPARE(numbers(s.jobs->state().longestWaiting), (QStringList{"2", "4"}));
        // Tomorrow Ben's promise has not passed yet; in four days it has.
        s.jobs->setToday(QDate::currentDate().addDays(4));
        // Overdue is reckoned from the day given to setToday(). Job 1 is ready by now, so its
        // passed promise no longer counts.
        QCOMPARE(s.jobs->state().counts.overdue, 1);
    }
};

TORV_TEST_CLASS(JobsListTest);

#include "jobs_list_test.moc"
