/*
 * Puts the records file through conditions that could cost a shop its data: a writer killed at
 * work, a second thread reading, unreadable, newer or write-protected files, and backup with
 * restore. The crash test starts this same program again with --issue-writer; the registration at
 * the end recognises those arguments and runs runIssueWriter, which reports numbers over standard
 * output. The other tests drive a Shop, and those that alter the file or its permissions stop the
 * shop first and start it afterwards, so that the file is opened afresh.
 */
#include "records_fixture.h"
#include "test_classes.h"

#include "features/invoice/records/records_backup.h"
#include "features/invoice/records/records_queries.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace torv;
using namespace torv::test;

// Issues invoices until the process is killed. It returns only on failure, and the code tells
// which: 2 when the file is not writable, 3 when standard output cannot be opened, 4 when an
// invoice could not be issued.
int runIssueWriter(const QString& path)
{
    RecordsDatabase db(path);
    if (!db.isWritable())
        return 2;
    RecordsStore store(db);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 3;
    for (int i = 0;; ++i) {
        IssueRequest request;
        request.invoice =
            invoiceFor(QStringLiteral("Customer %1").arg(i),
                       QStringLiteral("+1 555 %1").arg(i % 977, 4, 10, QLatin1Char('0')), 1000 + i,
                       QStringLiteral("Apple"), QStringLiteral("iPhone"),
                       QString::number(350000000000000LL + i));
        // Together with the first line this makes 21 lines an invoice, so each issue has more to
        // write and a kill has more time to land inside it.
        for (int line = 0; line < 20; ++line)
            request.invoice.items.append(request.invoice.items.first().copy());
        request.settings = plainSettings();
        const RecordsResult<IssuedDocument> issued = store.issue(request);
        if (!issued)
            return 4;
        // Only after the commit: every number printed here must be in the file.
        out.write(issued->summary.number.toUtf8() + '\n');
        // Without the flush a number could wait in a buffer of this process and vanish with the
        // kill, and the parent would wait for lines that never arrive.
        out.flush();
        if (i % 7 == 0)
            store.recordPayment(issued->summary.id, QDate::currentDate(), Money::ofMinor(100),
                                PaymentMethodKind::Cash);
    }
}

namespace {

// Opens the file through a database object of its own. The order by sequence lets the crash test
// compare the entry at index i with number i + 1. The query is declared after the database and so
// is destroyed before it, as Qt SQL requires.
QStringList numbersIn(const QString& path)
{
    RecordsDatabase db(path);
    QStringList numbers;
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("SELECT number FROM documents ORDER BY sequence"));
    while (q.next())
        numbers.append(q.value(0).toString());
    return numbers;
}

// QVERIFY returns from this helper only: if the file cannot be opened the test is marked as
// failed, but the calling test runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, which never equals the non-empty garbage it
// is compared with.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SafetyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // All four rounds use one file and one list of reported numbers. A later writer must therefore
    // carry on the sequence left by a killed one, and numbers from earlier rounds are looked for
    // again after each kill.
    void killedDuringWritesLosesNoIssuedInvoice()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/records.sqlite");
        QStringList reported;
        for (int round = 0; round < 4; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--issue-writer"), path});
            QVERIFY(writer.waitForStarted(10000));
            // Let it commit a few, then kill it at a moment of its choosing: it is always in
            // the middle of one write or another.
            const int wanted = 5 + int(QRandomGenerator::global()->bounded(20));
            QByteArray output;
            // The state check ends the wait if the writer gives up on its own; the exit status
            // check below then fails, because a returned error code is a normal exit.
            while (output.count('\n') < wanted && writer.state() == QProcess::Running)
                if (writer.waitForReadyRead(10000))
                    output += writer.readAllStandardOutput();
            QTest::qWait(int(QRandomGenerator::global()->bounded(15)));
            writer.kill(); // SIGKILL
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            // Numbers printed between the last read and the kill are still waiting in the pipe.
            // They were committed, so they have to be collected too.
            output += writer.readAllStandardOutput();
            for (const QByteArray& line : output.split('\n'))
                if (!line.isEmpty())
                    reported.append(QString::fromUtf8(line));

            // Every number reported is there, and the numbers run without a gap.
            const QStringList stored = numbersIn(path);
            for (const QString& number : std::as_const(reported))
                QVERIFY2(stored.contains(number), qPrintable(number + QStringLiteral(" lost")));
            // The file may hold more than was reported: a kill between the commit and the print
            // leaves an invoice whose number never reached this side.
            QVERIFY(stored.size() >= reported.size());
            for (qsizetype i = 0; i < stored.size(); ++i)
                QCOMPARE(stored[i], QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0')));
            RecordsDatabase db(path);
            QVERIFY(db.isWritable());
            // With 12 invoices stored the next one must be 13: the interrupted write neither used
            // up a number nor left one to be given twice.
            QCOMPARE(RecordsStore(db).nextSequence(DocumentKind::Invoice), int(stored.size()) + 1);
            QSqlQuery check(db.connection());
            QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(check.exec(QStringLiteral("PRAGMA journal_mode")) && check.next());
            QCOMPARE(check.value(0).toString(), QStringLiteral("wal"));
        }
        QVERIFY(reported.size() >= 20);
    }

    // Qt SQL connections belong to their thread: a worker opens its own on the same file and
    // reads while the UI thread issues.
    void aWorkerThreadReadsThroughItsOwnConnection()
    {
        Shop shop;
        // These three are shared by both threads, hence atomic. The worker holds references to
        // them and to the shop, so it has to be joined before this function ends.
        std::atomic<bool> stop = false;
        std::atomic<int> lastSeen = 0;
        std::atomic<bool> failed = false;
        std::thread worker([&] {
            RecordsDatabase db(shop.databasePath());
            if (!db.isWritable())
                failed = true;
            RecordsQueries queries(db);
            while (!stop) {
                const int seen = queries.count({});
                // The main thread only adds documents here, so a count may stay or grow between
                // two reads but never drop.
                if (seen < lastSeen)
                    failed = true; // a committed document vanished
                lastSeen = seen;
            }
            // The last pass of the loop may have counted before the final commit. stop is set
            // after the twentieth issue, so this extra count has to see all 20.
            lastSeen = queries.count({});
        });
        for (int i = 0; i < 20; ++i)
            shop.issueDraft(QStringLiteral("Customer %1").arg(i), QString(), 100 + i);
        stop = true;
        worker.join();
        QVERIFY(!failed);
        QCOMPARE(lastSeen.load(), 20);
    }

    void unreadableFileIsNeverAnEmptyShop()
    {
        Shop shop;
        // The shop must let go of the file before it is overwritten, so that the next start()
        // meets nothing but the garbage.
        shop.stop();
        const QByteArray garbage = QByteArray("This is not a database. ").repeated(200);
        writeFile(shop.databasePath(), garbage);
        shop.start();
        QCOMPARE(shop.records->state().access, RecordsAccess::Unavailable);
        QVERIFY(shop.records->state().problem.contains(QStringLiteral("could not be read")));
        QVERIFY(shop.records->state().problem.contains(QStringLiteral("left as it is")));
        shop.fillDraft(QStringLiteral("Ana"), QString(), 100);
        const RecordsResult<IssuedDocument> issued = shop.records->issueDraft();
        QVERIFY(!issued);
        QVERIFY(!issued.error.isEmpty());
        // An empty list alone would look like a shop without invoices; the Unavailable state and
        // the error text checked above are what tell the two apart.
        QVERIFY(shop.records->list({}).isEmpty());
        shop.stop();
        QCOMPARE(readFile(shop.databasePath()), garbage); // untouched
    }

    void newerFileOpensReadOnly()
    {
        Shop shop;
        const IssuedDocument doc = shop.issueDraft(QStringLiteral("Ana"), QString(), 100);
        shop.stop();
        {
            RecordsDatabase db(shop.databasePath());
            // user_version is a number SQLite keeps in the file for the application. 99 makes the
            // file look like the work of a later program. The braces close this connection before
            // the shop opens the file again.
            QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA user_version = 99"));
        }
        shop.start();
        QCOMPARE(shop.records->state().access, RecordsAccess::ReadOnly);
        QVERIFY(shop.records->state().problem.contains(QStringLiteral("newer version")));
        QCOMPARE(shop.records->list({}).size(), 1); // shown
        // Read-only still means readable in full: the stored invoice has to equal the one issued
        // before the file was marked, while a payment and a new issue are refused.
        QCOMPARE(shop.records->document(doc.summary.id)->invoice, doc.invoice);
        QVERIFY(!shop.records->recordPayment(doc.summary.id, QDate::currentDate(),
                                             Money::ofMinor(1), PaymentMethodKind::Cash));
        shop.fillDraft(QStringLiteral("Ben"), QString(), 100);
        QVERIFY(!shop.records->issueDraft());
    }

    void writeProtectedFileOpensReadOnly()
    {
        if (geteuid() == 0)
            QSKIP("root writes to write-protected files");
        Shop shop;
        shop.issueDraft(QStringLiteral("Ana"), QString(), 100);
        shop.stop();
        QFile::setPermissions(shop.databasePath(), QFile::ReadOwner);
        shop.start();
        QCOMPARE(shop.records->state().access, RecordsAccess::ReadOnly);
        QCOMPARE(shop.records->list({}).size(), 1);
        shop.fillDraft(QStringLiteral("Ben"), QString(), 100);
        QVERIFY(!shop.records->issueDraft());
        shop.stop();
        QFile::setPermissions(shop.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    void backUpAndRestoreKeepNumbersTaken()
    {
        Shop shop;
        shop.issueDraft(QStringLiteral("A"), QString(), 100);
        shop.issueDraft(QStringLiteral("B"), QString(), 200);
        const QString backup = shop.dir.path() + QStringLiteral("/backup.sqlite");
        QString error;
        QVERIFY2(shop.records->backUp(backup, &error), qPrintable(error));
        QVERIFY(!QFile::exists(backup + QStringLiteral("-wal"))); // one self-contained file
        const std::optional<BackupInfo> info = shop.records->inspectBackup(backup, &error);
        QVERIFY2(info, qPrintable(error));
        QCOMPARE(info->documentCount, 2);
        QCOMPARE(info->lastNumber, QStringLiteral("INV-0002"));

        shop.issueDraft(QStringLiteral("C"), QString(), 300); // after the backup
        QString safety;
        QVERIFY2(shop.records->restore(backup, &safety, &error), qPrintable(error));
        QCOMPARE(shop.records->list({}).size(), 2);
        // restore() fills safety with the path of a copy of the replaced file. The shop is back to
        // the two documents of the backup, while the copy still counts three, C included.
        QCOMPARE(RecordsBackup::inspect(safety, &error)->documentCount, 3); // nothing lost
        // INV-0003 was issued once: it is never issued again.
        QCOMPARE(shop.issueDraft(QStringLiteral("D"), QString(), 400).summary.number,
                 QStringLiteral("INV-0004"));
        // A and B from the backup and D issued after it are still there when the file is opened
        // again.
        shop.restart();
        QCOMPARE(shop.records->list({}).size(), 3);
    }

    void badBackupsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database")
            << QByteArray("hello").repeated(1000) << QStringLiteral("not a records backup");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("no file");
    }
    void badBackupsAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Shop shop;
        shop.issueDraft(QStringLiteral("A"), QString(), 100);
        const QString backup = shop.dir.path() + QStringLiteral("/bad.sqlite");
        // The empty content of the "missing" row means that no file is written at all, so
        // restore() gets a path that does not exist.
        if (!content.isEmpty())
            writeFile(backup, content);
        QString safety;
        QString error;
        QVERIFY(!shop.records->restore(backup, &safety, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(shop.records->list({}).size(), 1); // unchanged
        QCOMPARE(shop.records->state().access, RecordsAccess::ReadWrite);
    }
};

// The program started again as the writer the crash test kills.
static const TestProgramRegistration writerMode({.helper = [](int argc, char** argv) {
    // Three arguments are the program, the flag and the database path. For anything else nullopt
    // says that this start is not meant for the writer.
    return argc == 3 && QByteArray(argv[1]) == "--issue-writer"
               ? std::optional<int>(runIssueWriter(QString::fromLocal8Bit(argv[2])))
               : std::nullopt;
}});

TORV_TEST_CLASS(SafetyTest);

#include "safety_test.moc"
