#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace torv::coacheval {

// A torvane-backend of its own: a private data dir, a free port, the sample library. It reports
// where it listens in DATA_DIR/server.json; the process ends with this object.
class LocalServer {
public:
    explicit LocalServer(QString binary);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Starts the server with the extra arguments after the fixed ones (later ones win, so a
    // caller may choose the coach). On failure returns false and says why.
    bool start(const QStringList& extraArgs, QString* error);

    QUrl url() const { return m_url; }
    QString anonKey() const { return m_anonKey; }
    QStringList arguments() const { return m_arguments; }
    qint64 pid() const { return m_process.processId(); }
    QString dataDir() const { return m_dir.path(); }

private:
    bool readServerInfo();

    QString m_binary;
    QTemporaryDir m_dir;
    QProcess m_process;
    QStringList m_arguments;
    QUrl m_url;
    QString m_anonKey;
};

} // namespace torv::coacheval
