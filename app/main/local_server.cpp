/*
 * Locates a local backend in two steps: one function picks the data directory, the other reads its
 * server.json into a URL and key.
 */
#include "main/local_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace torv {

QString localServerDataDir()
{
    const QString chosen = qEnvironmentVariable("TORV_LOCAL_SERVER_DIR");
    if (!chosen.isEmpty())
        return chosen;
    // From a program folder /x/build/bin this gives /x/build/local-backend.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../local-backend"));
}

std::optional<LocalServer> readLocalServer(const QString& dataDir)
{
    QFile file(QDir(dataDir).filePath(QStringLiteral("server.json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Broken JSON becomes an empty object and absent fields become empty strings, so the one check
    // below refuses them all.
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    LocalServer backend{QUrl(info.value(QStringLiteral("url")).toString()),
                        info.value(QStringLiteral("anon_key")).toString()};
    const QString scheme = backend.url.scheme();
    if (!backend.url.isValid() || backend.url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        backend.anonKey.isEmpty())
        return std::nullopt;
    return backend;
}

} // namespace torv
