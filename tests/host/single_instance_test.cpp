// One running app per user: later starts of the real host program hand over their link (or a
// request to come to the front) and end; the listener refuses what is not a message of its own.
#include "link_fixture.h"
#include "single_instance.h"
#include "test_classes.h"

#include "services/links/app_links.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace torv;

namespace {

constexpr uid_t kNobody = 65534;

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
public:
    void set(const char* name, const QByteArray& value)
    {
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Another local user, played by a child process that drops to "nobody" (needs root): it runs
// `work` on a socket connected to or accepted at path and exits with what work returns.
pid_t asAnotherUser(int (*work)(int fd), const QByteArray& path, bool listens)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // Only system calls from here on: the child of a threaded process.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(90);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                std::min<size_t>(path.size(), sizeof address.sun_path - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listens) {
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 4) != 0)
            ::_exit(91);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            ::_exit(92);
        ::_exit(work(::accept(fd, nullptr, nullptr)));
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ::_exit(93);
    ::_exit(work(fd));
}

// The child's exit code, while this process's event loop runs; -1 when it did not end in time.
int waitWhileServing(pid_t pid)
{
    int status = 0;
    const bool ended =
        QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when the connection ended with nothing received, else 1.
int receivesNothing(int fd)
{
    char buffer[256];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 3000) > 0) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        return 1;
    }
    return 0;
}

// 0 when the listener ended the connection without its "ok", 1 when it answered.
int sendsAStolenLink(int fd)
{
    const char message[] = "link torvane://auth-callback?code=stolen\n";
    if (::write(fd, message, sizeof message - 1) != static_cast<ssize_t>(sizeof message - 1))
        return 94;
    return receivesNothing(fd);
}

} // namespace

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
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QSignalSpy opened(&links, &AppLinks::linkOpened);
        QSignalSpy raised(&links, &AppLinks::raiseRequested);

        QCOMPARE(m_host.run(arguments), 0);

        QCOMPARE(raised.count(), 1);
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
        qputenv("XDG_RUNTIME_DIR", host.runtimeDir.path().toUtf8());
        AppLinks links;
        const QUrl link(QStringLiteral("torvane://auth-callback?code=first"));
        const std::optional<int> exit = claimSingleInstance(
            {QStringLiteral("torvane-ai"), QStringLiteral("--x"), link.toString()}, links);
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY(!exit.has_value());
        QVERIFY(QFileInfo::exists(host.instanceName()));
        QSignalSpy opened(&links, &AppLinks::linkOpened);
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toUrl(), link);
        delete qApp->findChild<SingleInstance*>(); // the listener lives with the application
    }

    // Without a private runtime dir the socket goes into a folder of the user's own, never
    // straight into the shared temporary folder; a folder that is not the user's private one is
    // not used.
    void theSocketLivesInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("runtime");   // "private", "open" or "" (unset)
        QTest::addColumn<QString>("tempEntry"); // what already is at <temp>/torvane-ai-<uid>
        QTest::addColumn<QString>("expected");  // "runtime", "temp" or "cache"
        QTest::newRow("private runtime dir") << "private"
                                             << ""
                                             << "runtime";
        QTest::newRow("no runtime dir") << ""
                                        << ""
                                        << "temp";
        QTest::newRow("runtime dir open to others") << "open"
                                                    << ""
                                                    << "temp";
        QTest::newRow("own folder left open") << ""
                                              << "open folder"
                                              << "temp";
        QTest::newRow("a symlink to an open folder") << ""
                                                     << "symlink"
                                                     << "cache";
        QTest::newRow("a plain file") << ""
                                      << "file"
                                      << "cache";
        QTest::newRow("another user's folder") << ""
                                               << "foreign folder"
                                               << "cache";
    }

    void theSocketLivesInAPrivateFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, tempEntry);
        QFETCH(QString, expected);
        if (tempEntry == QLatin1String("foreign folder") && ::getuid() != 0)
            QSKIP("making another user's folder needs root");
        QTemporaryDir root;
        QDir dir(root.path());
        for (const char* name : {"runtime", "temp", "cache", "elsewhere"})
            QVERIFY(dir.mkdir(QString::fromLatin1(name)));
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("runtime"))).constData(),
                runtime == QLatin1String("open") ? 0755 : 0700);
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("elsewhere"))).constData(), 0777);
        const QString base = QStringLiteral("torvane-ai-%1").arg(::getuid());
        const QString entry = dir.filePath(QStringLiteral("temp/") + base);
        const QByteArray entryPath = QFile::encodeName(entry);
        if (tempEntry == QLatin1String("open folder")) {
            QCOMPARE(::mkdir(entryPath.constData(), 0777), 0);
            ::chmod(entryPath.constData(), 0777);
        } else if (tempEntry == QLatin1String("symlink")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), entry));
        } else if (tempEntry == QLatin1String("file")) {
            QFile file(entry);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (tempEntry == QLatin1String("foreign folder")) {
            QCOMPARE(::mkdir(entryPath.constData(), 0700), 0);
            QCOMPARE(::chown(entryPath.constData(), kNobody, kNobody), 0);
        }
        ScopedEnv env;
        env.set("XDG_RUNTIME_DIR",
                runtime.isEmpty() ? QByteArray() : QFile::encodeName(dir.filePath("runtime")));
        env.set("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("temp"))));
        env.set("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));

        const QString name = SingleInstance::defaultName();
        const QString folder =
            expected == QLatin1String("runtime") ? dir.filePath(QStringLiteral("runtime"))
            : expected == QLatin1String("temp")  ? entry
                                                 : dir.filePath(QStringLiteral("cache/torvane-ai"));
        QCOMPARE(name, QDir(folder).filePath(base));
        QVERIFY(SingleInstance::isPrivateFolder(folder));
        QCOMPARE(modeOf(folder), mode_t(0700));
        if (tempEntry == QLatin1String("foreign folder")) {
            struct stat st {};
            QCOMPARE(::lstat(entryPath.constData(), &st), 0);
            QCOMPARE(st.st_uid, kNobody); // left as it was
        }
        // And the instance listens there.
        AppLinks links;
        SingleInstance instance(links, name);
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QCOMPARE(instance.fullServerName(), name);
    }

    // Both ends ask the kernel who the other is. A listener of another user is told nothing (the
    // link carries a sign-in code) and does not stop this start; a client of another user is
    // not heard. The folder and socket are opened up here, as a careless setup would leave them,
    // so that only the peer check stands in the way.
    void anotherUserIsNeitherToldNorHeard()
    {
        if (::getuid() != 0)
            QSKIP("playing another user needs root");
        QTemporaryDir root;
        ::chmod(QFile::encodeName(root.path()).constData(), 0777);
        const QString path = QDir(root.path()).filePath(QStringLiteral("socket"));
        const QByteArray native = QFile::encodeName(path);
        {
            const pid_t listener = asAnotherUser(receivesNothing, native, true);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
            AppLinks links;
            SingleInstance instance(links, path);
            QCOMPARE(instance.claim(QUrl(QStringLiteral("torvane://auth-callback?code=secret"))),
                     SingleInstance::Claim::ForeignListener);
            QCOMPARE(waitWhileServing(listener), 0);
            QVERIFY(QFile::remove(path));
        }
        {
            AppLinks links;
            SingleInstance instance(links, path);
            QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
            ::chmod(native.constData(), 0777);
            QSignalSpy opened(&links, &AppLinks::linkOpened);
            QSignalSpy raised(&links, &AppLinks::raiseRequested);
            QCOMPARE(waitWhileServing(asAnotherUser(sendsAStolenLink, native, false)), 0);
            QCOMPARE(opened.count(), 0);
            QCOMPARE(raised.count(), 0);
        }
    }

    void aPlaceWithoutRoomForTheSocketIsNoInstance()
    {
        AppLinks links;
        SingleInstance instance(links, m_host.runtimeDir.filePath(QStringLiteral("gone/socket")));
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::CannotListen);
        QVERIFY(!instance.errorString().isEmpty());
    }

    void aSocketLeftByAKilledInstanceDoesNotBlock()
    {
        QProcess first;
        m_host.start(first, {});
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_host.instanceName()), 20000);
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(m_host.instanceName())); // left behind

        AppLinks links;
        SingleInstance instance(links, m_host.instanceName());
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QSignalSpy raised(&links, &AppLinks::raiseRequested);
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
        QTest::newRow("oversized, no line end")
            << QByteArray(SingleInstance::maxMessageBytes + 100, 'a') << 0 << false;
        QTest::newRow("nothing at all") << QByteArray() << 0 << false;
        QTest::newRow("half a line") << QByteArray("link torvane://x") << 0 << false;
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
        instance.timeout = std::chrono::milliseconds(300);
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        QSignalSpy opened(&appLinks, &AppLinks::linkOpened);

        QLocalSocket client;
        client.connectToServer(m_host.instanceName());
        QVERIFY(client.waitForConnected(5000));
        client.write(message);
        QByteArray received;
        connect(&client, &QLocalSocket::readyRead, this, [&] { received += client.readAll(); });
        // The listener ends every connection: after the answer, on a refusal or at its time-out.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 10000);
        received += client.readAll();
        QCOMPARE(received == "ok\n", answer);
        QCOMPARE(opened.count(), links);
    }
};

TORV_TEST_CLASS(SingleInstanceTest);

#include "single_instance_test.moc"
