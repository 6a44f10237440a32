#pragma once

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <sys/prctl.h>

// The real torvane-backend, started for a test on 127.0.0.1 with a temporary data folder.
// The server picks a free port itself (--port 0) and reports its address in server.json.
// Every start picks anew, restarts included: a client built for an earlier url() does not
// reach the restarted server and must be built again.
class LocalBackend {
public:
    ~LocalBackend() { stop(); }

    // The build's server; TORV_TEST_BACKEND_BINARY points a test run at another build of it.
    static QString binary()
    {
        const QString overridden = qEnvironmentVariable("TORV_TEST_BACKEND_BINARY");
        return overridden.isEmpty() ? QStringLiteral(TORV_BACKEND_BINARY) : overridden;
    }

    bool start(const QStringList& extraArgs = {})
    {
        stop();
        m_extraArgs = extraArgs;
        m_url.clear();
        QFile::remove(infoPath());
        QStringList args{QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--port"),
                         QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("sample"),
                         QStringLiteral("--password-cost"), QStringLiteral("minimum"),
                         QStringLiteral("--access-log"), QStringLiteral("off"),
                         // the tests sign up many users from this one address
                         QStringLiteral("--signups-per-client"), QStringLiteral("0"),
                         // enough verified guides for the list limits, whatever the sample holds
                         QStringLiteral("--synthetic-guides"), QStringLiteral("10")};
        args += extraArgs;
        // Watch the folder before the server can write into it: server.json appears there
        // (renamed into place, whole) once the server listens.
        QFileSystemWatcher watcher({m_dir.path()});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A test that crashes takes its server with it; an orphan would keep the test
        // runner's output pipe open until its time-out.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(binary(), args);
        if (!m_process.waitForStarted(5000))
            return false;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(20000);
        while (!readServerInfo()) {
            if (m_process.state() == QProcess::NotRunning || !deadline.isActive())
                return false;
            loop.exec();
        }
        return true;
    }

    // The same data folder and options on a new port.
    bool restart() { return start(m_extraArgs); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QUrl url() const { return m_url; }
    QString anonKey() const { return m_anonKey; }
    QString serviceRoleKey() const { return m_serviceKey; }
    QString dataDir() const { return m_dir.path(); }

private:
    QString infoPath() const { return m_dir.filePath(QStringLiteral("server.json")); }

    bool readServerInfo()
    {
        QFile file(infoPath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
        if (!info.contains(QStringLiteral("url")) || !info.contains(QStringLiteral("anon_key")))
            return false;
        m_url = QUrl(info.value(QStringLiteral("url")).toString());
        m_anonKey = info.value(QStringLiteral("anon_key")).toString();
        m_serviceKey = info.value(QStringLiteral("service_role_key")).toString();
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QStringList m_extraArgs;
    QUrl m_url;
    QString m_anonKey;
    QString m_serviceKey;
};
