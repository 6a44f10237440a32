// One running app per user: later starts of the real host program hand over their link (or a
// request to come to the front) and end; the listener refuses what is not a message of its own.
#include "link_fixture.h"
#include "single_instance.h"

#include "services/links/app_links.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

using namespace torv;

// The tests share the socket name of `m_host`, except for the one with its own HostStart. Each
// instance is a local, so it is gone before the next test claims the name.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    HostStart m_host;

private Q_SLOTS:
    void laterStartsHandOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link"); // empty: a plain raise request
        const QString callback = QStringLiteral("torvane://auth-callback?code=abc-123");
        QTest::newRow("with a link") << QStringList{callback} << callback;
        QTest::newRow("without a link") << QStringList() << QString();
        QTest::newRow("the link among other arguments")
            << QStringList{QStringLiteral("--flag"), QStringLiteral("https://example.org"),
                           callback}
            << callback;
        QTest::newRow("only a link of another scheme")
            << QStringList{QStringLiteral("https://example.org")} << QString();
    }

    void laterStartsHandOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        AppLinks links;
        SingleInstance instance(links, m_host.instanceName());
        // This process has to hold the name before the real program starts, or that program would
        // be the first instance and not end by itself.
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QSignalSpy opened(&links, &AppLinks::linkOpened);
        QSignalSpy raised(&links, &AppLinks::raiseRequested);

        QCOMPARE(m_host.run(arguments), 0);

        // A raise is expected with and without a link: opening a link also brings the app to the
        // front.
        QCOMPARE(raised.count(), 1);
        // No waiting here: the second start has ended with 0, and by then its message must have
        // been handled.
        QCOMPARE(opened.count(), link.isEmpty() ? 0 : 1);
        if (!link.isEmpty())
            QCOMPARE(opened.first().first().toUrl(), QUrl(link));
    }

    // The first start of all, opened with a link (the browser started the app): it listens,
    // and its own link waits in AppLinks until the auth side listens.
    void theFirstStartKeepsItsOwnLink()
    {
        HostStart host;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // claimSingleInstance() is given no socket name, so the environment has to lead it to this
        // test's own directory.
        qputenv("XDG_RUNTIME_DIR", host.runtimeDir.path().toUtf8());
        AppLinks links;
        const QUrl link(QStringLiteral("torvane://auth-callback?code=first"));
        // The list is laid out like a full command line: the program name, a flag to be passed
        // over, then the link.
        const std::optional<int> exit = claimSingleInstance(
            {QStringLiteral("torvane-ai"), QStringLiteral("--x"), link.toString()}, links);
        // Put back before the first check, because a failing check leaves the function at once and
        // later tests would inherit the changed variable.
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        // No exit code means that this start is the one that goes on running.
        QVERIFY(!exit.has_value());
        QVERIFY(QFileInfo::exists(host.instanceName()));
        // The spy is the first listener and connects after the claim, so the link can only arrive
        // if it was kept.
        QSignalSpy opened(&links, &AppLinks::linkOpened);
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toUrl(), link);
        // Without this it would outlive `links`, a local of this test that it was given.
        delete qApp->findChild<SingleInstance*>(); // the listener lives with the application
    }

    void aPlaceWithoutRoomForTheSocketIsNoInstance()
    {
        AppLinks links;
        // The directory "gone" is never created, so no socket can be made in it.
        SingleInstance instance(links, m_host.runtimeDir.filePath(QStringLiteral("gone/socket")));
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::CannotListen);
        QVERIFY(!instance.errorString().isEmpty());
    }

    void aSocketLeftByAKilledInstanceDoesNotBlock()
    {
        QProcess first;
        m_host.start(first, {});
        QVERIFY(first.waitForStarted(10000));
        // The socket file is the sign that the other process listens; killing it earlier would
        // leave nothing behind to test.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_host.instanceName()), 20000);
        // A killed process gets no chance to clean up, so the file stays although nobody listens
        // on it.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(m_host.instanceName())); // left behind

        AppLinks links;
        SingleInstance instance(links, m_host.instanceName());
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QSignalSpy raised(&links, &AppLinks::raiseRequested);
        // A real later start must reach the new listener, which shows that the old file was
        // replaced by a working socket.
        QCOMPARE(m_host.run({}), 0);
        QCOMPARE(raised.count(), 1);
    }

    void strayMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("links");   // delivered
        QTest::addColumn<bool>("answer"); // "ok" came back
        QTest::newRow("raise") << QByteArray("raise\n") << 0 << true;
        QTest::newRow("a link") << QByteArray("link torvane://auth-callback?code=1\n") << 1 << true;
        QTest::newRow("a link of another scheme")
            << QByteArray("link https://example.org/\n") << 0 << false;
        QTest::newRow("an unknown word") << QByteArray("open torvane://x\n") << 0 << false;
        QTest::newRow("an overlong link")
            << QByteArray("link torvane://x?" + QByteArray(3000, 'a') + "\n") << 0 << false;
        // Without a line end the message is never complete, so its size alone must be enough to
        // refuse it.
        QTest::newRow("oversized, no line end")
            << QByteArray(SingleInstance::maxMessageBytes + 100, 'a') << 0 << false;
        QTest::newRow("nothing at all") << QByteArray() << 0 << false;
        // This row and the one before send too little to be judged, so the connection ends by the
        // time-out.
        QTest::newRow("half a line") << QByteArray("link torvane://x") << 0 << false;
        // The first line is answered with "ok"; the link in the second is not delivered, hence 0
        // links.
        QTest::newRow("one message per connection")
            << QByteArray("raise\nlink torvane://auth-callback?code=2\n") << 0 << true;
    }

    void strayMessagesAreDropped()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, links);
        QFETCH(bool, answer);
        AppLinks appLinks;
        SingleInstance instance(appLinks, m_host.instanceName());
        // Short, so that the rows with an incomplete message end quickly, well within the 10
        // seconds waited below.
        instance.timeout = std::chrono::milliseconds(300);
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QSignalSpy opened(&appLinks, &AppLinks::linkOpened);

        QLocalSocket client;
        // Both ends live in this process. The system completes the connection before the listener
        // has accepted it, so waiting here does not block the other side for good.
        client.connectToServer(m_host.instanceName());
        QVERIFY(client.waitForConnected(5000));
        client.write(message);
        QByteArray received;
        connect(&client, &QLocalSocket::readyRead, this, [&] { received += client.readAll(); });
        // The listener ends every connection: after the answer, on a refusal or at its time-out.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 10000);
        // Picks up bytes that are still buffered when the connection closes.
        received += client.readAll();
        // The whole answer must match; silence or other bytes count as no answer.
        QCOMPARE(received == "ok\n", answer);
        QCOMPARE(opened.count(), links);
    }
};

QObject* makeSingleInstanceTest() { return new SingleInstanceTest; }

#include "single_instance_test.moc"
