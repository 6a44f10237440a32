/*
 * Runs one backend process on a private temporary directory and learns its address from the
 * server.json that the process writes there. start() launches it and sits in a local event loop
 * that wakes when the directory changes, the process ends or the deadline passes; after each
 * wake-up readServerInfo() is tried again. The URL and key stay empty until that read succeeds.
 * The destructor stops the process first, so the directory is removed after it.
 */
#include "local_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace torv::coacheval {

LocalServer::LocalServer(QString binary)
    : m_binary(std::move(binary))
{
}

LocalServer::~LocalServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool LocalServer::start(const QStringList& extraArgs, QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary data dir: ") + m_dir.errorString();
        return false;
    }
    // Port 0 leaves the choice of port to the system, which is why the address has to be read back
    // from server.json.
    m_arguments = QStringList{QStringLiteral("--data-dir"),      m_dir.path(),
                              QStringLiteral("--port"),          QStringLiteral("0"),
                              QStringLiteral("--seed"),          QStringLiteral("sample"),
                              QStringLiteral("--password-cost"), QStringLiteral("minimum"),
                              QStringLiteral("--access-log"),    QStringLiteral("off")} +
                  extraArgs;
    // Watch before the server can write: server.json is renamed into place once it listens.
    QFileSystemWatcher watcher({m_dir.path()});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server's stdout is dropped because the runner prints its own results on stdout.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A runner that dies takes its server with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(m_binary, m_arguments);
    if (!m_process.waitForStarted(5000)) {
        *error = m_binary + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(30000);
    // The state is tested before each wait and not taken from the signal that woke the loop, so a
    // file already written, or a process that ended before the signals were connected, is noticed
    // too.
    while (!readServerInfo()) {
        if (m_process.state() == QProcess::NotRunning) {
            *error = QStringLiteral("the server ended before it listened (exit code %1)")
                         .arg(m_process.exitCode());
            return false;
        }
        if (!deadline.isActive()) {
            *error = QStringLiteral("the server did not write server.json within 30 s");
            return false;
        }
        loop.exec();
    }
    return true;
}

bool LocalServer::readServerInfo()
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("server.json")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    // Broken JSON parses to an empty object and ends here as well, so the caller goes on waiting.
    // The members are set only when both strings are there.
    if (!info.value(u"url").isString() || !info.value(u"anon_key").isString())
        return false;
    m_url = QUrl(info.value(u"url").toString());
    m_anonKey = info.value(u"anon_key").toString();
    return true;
}

} // namespace torv::coacheval
