/*
 * Launches a backend server process for a test, waits until it has written its address and keys to
 * server.json, and shuts it down again. start() first stops any earlier process, so one object
 * runs at most one server at a time, and the getters for the address and keys return what the last
 * successful start read. The temporary folder and the port number outlive a stop, so restart()
 * comes back with the same data folder, port and extra arguments. The destructor stops the process
 * before the folder is removed.
 */
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

// The real torvane-backend, started for a test on 127.0.0.1 with a temporary data folder.
// The first start picks a free port; restarts reuse it so clients keep their URL.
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
        // A file left by the previous run would end the wait below at once, with the old keys and
        // before the new process is up.
        QFile::remove(m_dir.filePath(QStringLiteral("server.json")));
        QStringList args{QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--port"),
                         QString::number(m_port), QStringLiteral("--seed"),
                         QStringLiteral("sample"), QStringLiteral("--password-cost"),
                         QStringLiteral("minimum"), QStringLiteral("--access-log"),
                         QStringLiteral("off"),
                         // enough verified guides for the list limits, whatever the sample holds
                         QStringLiteral("--synthetic-guides"), QStringLiteral("10")};
        args += extraArgs;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(binary(), args);
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        const QString serverJson = m_dir.filePath(QStringLiteral("server.json"));
        // The file may be absent or half written when it is polled. Text that does not parse gives
        // an empty object, which lacks both keys, so the loop tries again until 20 seconds have
        // passed.
        while (clock.elapsed() < 20000) {
            QFile file(serverJson);
            if (file.open(QIODevice::ReadOnly)) {
                const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
                if (info.contains(QStringLiteral("url")) &&
                    info.contains(QStringLiteral("anon_key"))) {
                    m_url = QUrl(info.value(QStringLiteral("url")).toString());
                    m_anonKey = info.value(QStringLiteral("anon_key")).toString();
                    m_serviceKey = info.value(QStringLiteral("service_role_key")).toString();
                    m_port = m_url.port();
                    return true;
                }
            }
            // A server that has exited will not write the file any more, so fail now instead of
            // waiting out the limit.
            if (m_process.state() == QProcess::NotRunning)
                return false;
            // QProcess learns of an exit through the event loop; without this call the state
            // checked above could stay at running.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return false;
    }

    bool restart() { return start(m_extraArgs); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // terminate() only asks. A process that is still there after 10 seconds is killed, and
        // waited for again so that it has let go of the port and the folder before a restart.
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    QUrl url() const { return m_url; }
    QString anonKey() const { return m_anonKey; }
    QString serviceRoleKey() const { return m_serviceKey; }
    QString dataDir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QStringList m_extraArgs;
    QUrl m_url;
    QString m_anonKey;
    QString m_serviceKey;
    int m_port = 0;
};
