/*
 * Follows jobs through JobsController from check-in to their last status, and checks what is
 * stored after every accepted or refused step. Most tests check a device in, move it with walk()
 * and pathTo(), try one more action, then read the job, its history or a page back. Restarting the
 * shop in between shows that the answer comes from the database and not from memory. Two tests
 * reach beneath the controller: one runs SQL on the open connection, the other edits the file
 * while the shop is stopped.
 */
#include "features/jobs/jobs_queries.h"
#include "jobs_fixture.h"
#include "test_classes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace torv;
using namespace torv::test;

// A job from check-in to the day it leaves: its number, what a check-in must have, the ways a
// status may move, and a history nobody can rewrite.
class LifecycleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Interleaves accepted check-ins with a refusal, a restart and an invoice. A gap or a repeat
    // in the numbers would show in the next expected value.
    void numbersAreGaplessAcrossRestartsAndRefusals()
    {
        JobsShop s;
        QCOMPARE(s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery"))->number,
                 QStringLiteral("JOB-0001"));
        // Refused before anything is written: it takes no number.
        QVERIFY(!s.jobs->checkIn(phoneJob("Ben", "600 111 333", "Pixel 7", "  ")));
        // The new controller has to carry on from the stored sequence. A counter kept in memory
        // would hand out JOB-0001 again.
        s.restart();
        QCOMPARE(s.jobs->checkIn(phoneJob("Ben", "600 111 333", "Pixel 7", "screen"))->number,
                 QStringLiteral("JOB-0002"));
        // Invoices keep their own sequence.
        QCOMPARE(s.shop.issueDraft("Ana", "600 111 222", 6000).summary.number,
                 QStringLiteral("INV-0001"));
        QCOMPARE(s.jobs->checkIn(phoneJob("Cem", "600 111 444", "iPhone 12", "camera"))->number,
                 QStringLiteral("JOB-0003"));
        // Three jobs were accepted, so the next number is 4; the refused one left no trace in the
        // sequence.
        QCOMPARE(JobsStore(s.database()).nextSequence(), 4);
    }

    void checkInRefusesIncompleteInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("promisedInDays");
        // A fragment the refusal must contain, so the user learns which field to mend. An empty
        // one means the check-in has to succeed.
        QTest::addColumn<QString>("error");
        QTest::newRow("no customer") << "  "
                                     << ""
                                     << "Pixel 8"
                                     << "battery" << 1 << "customer";
        QTest::newRow("no device") << "Ana"
                                   << ""
                                   << " "
                                   << "battery" << 1 << "device";
        QTest::newRow("no problem") << "Ana"
                                    << ""
                                    << "Pixel 8"
                                    << "\n"
                                    << 1 << "problem";
        // Days are counted from today: -1 is refused, while the 0 in the next row shows that a
        // promise for today is still accepted.
        QTest::newRow("promised yesterday") << "Ana"
                                            << ""
                                            << "Pixel 8"
                                            << "battery" << -1 << "promised day";
        QTest::newRow("a phone alone will do") << ""
                                               << "600 1"
                                               << "Pixel 8"
                                               << "battery" << 0 << "";
    }
    void checkInRefusesIncompleteInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, model);
        QFETCH(QString, problem);
        QFETCH(int, promisedInDays);
        QFETCH(QString, error);
        JobsShop s;
        // The brand is passed empty on purpose. Left out, it would default to "Google", and the
        // row without a device would still carry a brand.
        JobInput input = phoneJob(name, phone, model, problem, QString());
        input.promisedOn = QDate::currentDate().addDays(promisedInDays);
        const RecordsResult<RepairJob> job = s.jobs->checkIn(input);
        QCOMPARE(bool(job), error.isEmpty());
        if (!job) {
            QVERIFY2(job.error.contains(error), qPrintable(job.error));
            // A refusal must leave nothing behind, neither a row in the list nor a count in the
            // published state.
            QCOMPARE(s.jobs->page({}).total, 0);
            QCOMPARE(s.jobs->state().counts.open(), 0);
        }
    }

    // One row per move, with the verdict expected from both changeStatus() and canMoveJob().
    // Collected and ReturnedUnrepaired are ends: the rows that start there are refused.
    void statusMoves_data()
    {
        using S = JobStatus;
        QTest::addColumn<JobStatus>("from");
        QTest::addColumn<JobStatus>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("check-in to diagnosis") << S::CheckedIn << S::Diagnosing << true;
        QTest::newRow("check-in straight to ready") << S::CheckedIn << S::Ready << false;
        QTest::newRow("check-in straight to collected") << S::CheckedIn << S::Collected << false;
        QTest::newRow("check-in, customer takes it back")
            << S::CheckedIn << S::ReturnedUnrepaired << true;
        QTest::newRow("diagnosis to parts") << S::Diagnosing << S::WaitingForParts << true;
        QTest::newRow("diagnosis, part in stock") << S::Diagnosing << S::Repairing << true;
        QTest::newRow("diagnosis back to check-in") << S::Diagnosing << S::CheckedIn << false;
        QTest::newRow("parts arrive") << S::WaitingForParts << S::Repairing << true;
        QTest::newRow("parts, then ready untouched") << S::WaitingForParts << S::Ready << false;
        QTest::newRow("repair needs another part") << S::Repairing << S::WaitingForParts << true;
        QTest::newRow("repair done") << S::Repairing << S::Ready << true;
        QTest::newRow("repair to collected") << S::Repairing << S::Collected << false;
        QTest::newRow("final test fails") << S::Ready << S::Repairing << true;
        QTest::newRow("ready to collected") << S::Ready << S::Collected << true;
        QTest::newRow("a repaired device is not unrepaired")
            << S::Ready << S::ReturnedUnrepaired << false;
        // Even a repair that has to be done again does not reopen a collected job.
        QTest::newRow("collected stays collected") << S::Collected << S::Repairing << false;
        QTest::newRow("returned stays returned") << S::ReturnedUnrepaired << S::Diagnosing << false;
        QTest::newRow("to the same status") << S::Repairing << S::Repairing << false;
    }
    void statusMoves()
    {
        QFETCH(JobStatus, from);
        QFETCH(JobStatus, to);
        QFETCH(bool, allowed);
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery"));
        // Brings the job to the starting status by permitted moves, since a check-in starts at
        // CheckedIn. For Ready the path runs through Diagnosing and Repairing.
        QCOMPARE(walk(s, job.id, pathTo(from)).status, from);
        // Taken after the walk, so that the check below sees just the tried move. A job walked to
        // Ready already has four events: the check-in and three moves.
        const int eventsBefore = int(s.jobs->history(job.id).size());
        const RecordsResult<RepairJob> moved = s.jobs->changeStatus(job.id, to, "note");
        QCOMPARE(bool(moved), allowed);
        // The rule on its own and the controller that applies it must agree; otherwise a move
        // could be offered and then refused.
        QCOMPARE(canMoveJob(from, to), allowed);
        // From here on everything is read by a new controller, so a status changed in memory but
        // not written would be noticed.
        s.restart();
        const RepairJob now = *s.jobs->job(job.id);
        QCOMPARE(now.status, allowed ? to : from);
        const QList<JobEvent> history = s.jobs->history(job.id);
        // An allowed move adds exactly one event and a refused one adds none, so the last event
        // and the job's status stay in step.
        QCOMPARE(history.size(), eventsBefore + (allowed ? 1 : 0));
        QCOMPARE(history.last().status, now.status);
        if (!allowed) {
            // The message names the job, so it makes sense even when read away from that job's
            // row.
            QVERIFY2(moved.error.contains(job.number), qPrintable(moved.error));
        } else {
            QCOMPARE(history.last().note, QStringLiteral("note"));
        }
    }

    void historyAndNumberCannotBeRewritten()
    {
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery"));
        walk(s, job.id, pathTo(JobStatus::Ready));
        // Goes past the controller and the store to the application's own connection. What is
        // tested is that the database itself turns these statements down, whichever code sends
        // them.
        QSqlDatabase db = s.database().connection();
        // The last statement would set the job sequence back to 1, and the next check-in would
        // then ask for JOB-0001 a second time.
        for (const char* statement :
             {"DELETE FROM jobs", "UPDATE jobs SET number = 'JOB-0009'", "DELETE FROM job_events",
              "UPDATE job_events SET status = 'collected'",
              "UPDATE sequences SET next_value = 1 WHERE kind = 'job'"}) {
            QSqlQuery q(db);
            QVERIFY2(!q.exec(QString::fromLatin1(statement)), statement);
        }
        QList<JobStatus> seen;
        for (const JobEvent& e : s.jobs->history(job.id))
            seen << e.status;
        // The check-in is an event too, so three moves give four entries, oldest first.
        QCOMPARE(seen, (QList<JobStatus>{JobStatus::CheckedIn, JobStatus::Diagnosing,
                                         JobStatus::Repairing, JobStatus::Ready}));
        QCOMPARE(s.jobs->job(job.id)->number, QStringLiteral("JOB-0001"));
    }

    void theCustomerIsTheRecordsCustomer()
    {
        JobsShop s;
        const IssuedDocument earlier = s.shop.issueDraft("Ana Ruiz", "+34 600 111 222", 4500);
        QVERIFY(earlier.summary.customerId);
        // The same phone typed differently is the same customer.
        const RepairJob typed =
            *s.jobs->checkIn(phoneJob("Ana", "+34600111222", "Pixel 8", "battery"));
        // The name differs as well, "Ana" against "Ana Ruiz", so it is the phone that ties the job
        // to the earlier invoice's customer.
        QCOMPARE(typed.customerId, earlier.summary.customerId);
        // Chosen from the records: the job copies the customer's details.
        JobInput chosen = phoneJob("", "", "Pixel 7", "screen");
        chosen.customerId = earlier.summary.customerId;
        const RepairJob picked = *s.jobs->checkIn(chosen);
        QCOMPARE(picked.customer.phone, QStringLiteral("+34600111222"));
        QCOMPARE(picked.customerId, earlier.summary.customerId);
        // The shop has no customer with this id. The check-in is refused instead of storing a job
        // that points at nobody.
        chosen.customerId = 999;
        const RecordsResult<RepairJob> unknown = s.jobs->checkIn(chosen);
        QVERIFY(!unknown);
        QVERIFY(unknown.error.contains(QStringLiteral("customer")));
    }

    void correctionsKeepNumberAndStatus()
    {
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery"));
        walk(s, job.id, {JobStatus::Diagnosing});
        JobInput fixed = phoneJob("Ana Ruiz", "600 111 222", "Pixel 8 Pro", "battery swollen");
        fixed.device.serial = QStringLiteral("356789104512345");
        // update() takes the same input as a check-in, which carries no number, status or check-in
        // time. Those have to come from the stored job.
        const RecordsResult<RepairJob> updated = s.jobs->update(job.id, fixed);
        QVERIFY(updated);
        QCOMPARE(updated->number, job.number);
        QCOMPARE(updated->status, JobStatus::Diagnosing);
        QCOMPARE(updated->checkedInAt, job.checkedInAt);
        QCOMPARE(updated->device.model, QStringLiteral("Pixel 8 Pro"));
        // The search follows the correction.
        JobQuery bySerial;
        // The last seven digits of the new serial. A hit shows that part of a serial is enough and
        // that the search sees the corrected values.
        bySerial.text = QStringLiteral("4512345");
        QCOMPARE(s.jobs->page(bySerial).total, 1);
        // Brand and model are both empty, so a correction meets the same demand for a device as a
        // check-in, and the stored model stays as it was.
        QVERIFY(!s.jobs->update(job.id, phoneJob("Ana", "", "", "battery", "")));
        QCOMPARE(s.jobs->job(job.id)->device.model, QStringLiteral("Pixel 8 Pro"));
    }

    void aFileOfANewerVersionTakesNoJobs()
    {
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery"));
        // The controller was built on references to the shop's records, draft and settings, so it
        // has to go before stop(). restart() would not do here, because the file must be changed
        // between stop and start.
        s.jobs.reset();
        s.shop.stop();
        {
            // A connection name of its own keeps this apart from the application's connection. The
            // inner block ends the life of `db` before removeDatabase(), which Qt requires to be
            // called with no connection object still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
            db.setDatabaseName(s.shop.databasePath());
            QVERIFY(db.open());
            // SQLite keeps user_version in the database file, so the next start reads 99 and takes
            // the file for one written by a newer version.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        s.shop.start();
        s.jobs = std::make_unique<JobsController>(*s.shop.records, *s.shop.draft, *s.shop.settings);
        // Opening still succeeds: the state reports read-only access with a reason to show, and
        // reading works while check-ins and moves are refused.
        QCOMPARE(s.jobs->state().access, RecordsAccess::ReadOnly);
        QVERIFY(!s.jobs->state().problem.isEmpty());
        // Shown, never changed.
        QCOMPARE(s.jobs->job(job.id)->number, job.number);
        const RecordsResult<RepairJob> refused =
            s.jobs->checkIn(phoneJob("Ben", "600 111 333", "Pixel 7", "screen"));
        QVERIFY(!refused);
        QVERIFY(refused.error.contains(QStringLiteral("read-only")));
        QVERIFY(!s.jobs->changeStatus(job.id, JobStatus::Diagnosing));
        QCOMPARE(s.jobs->job(job.id)->status, JobStatus::CheckedIn);
    }
};

TORV_TEST_CLASS(LifecycleTest);

#include "lifecycle_test.moc"
