#include "main/backend_connection.h"

#include "build_settings.h"
#include "core/version/app_version.h"
#include "main/local_server.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/backend/keychain_auth_session_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>

namespace torv {

BackendClient& connectBackend(QObject* owner)
{
    // The process's one network access manager: every request of the app goes through it.
    auto* network = new QNetworkAccessManager(owner);
    BackendSettings settings;
    settings.url = QUrl(QString::fromUtf8(build::backendUrl));
    settings.anonKey = QString::fromUtf8(build::backendAnonKey);
    // A build without a key is a development build for the local server: it answers where that
    // server says it listens, so a server on any port (or a test's private one) is reached
    // without rebuilding the app.
    if (settings.anonKey.isEmpty()) {
        if (const std::optional<LocalServer> local = readLocalServer(localServerDataDir())) {
            settings.url = local->url;
            settings.anonKey = local->anonKey;
        }
    }
    settings.clientInfo = QStringLiteral("torvane-desktop/%1").arg(appVersion());
    // The session holds the refresh token: it goes to the keychain, not the preferences file.
    auto store = std::make_unique<KeychainAuthSessionStore>(
        QCoreApplication::applicationName(), settings.storageKey(),
        FileAuthSessionStore::defaultFilePath());
    // A sign-up's code verifier waits there too: its confirmation link may come back to a later
    // run of the app.
    const QString verifierFile = QFileInfo(FileAuthSessionStore::defaultFilePath())
                                     .dir()
                                     .filePath(QStringLiteral("code-verifier.json"));
    auto verifierStore = std::make_unique<KeychainAuthSessionStore>(
        QCoreApplication::applicationName(),
        settings.storageKey() + QStringLiteral("-code-verifier"), verifierFile);
    auto* client =
        new BackendClient(settings, std::move(store), std::move(verifierStore), network, owner);
    // Reading the stored session never fails the start: an unreadable one starts signed out.
    try {
        blockingWait(client->initialize());
    } catch (...) {
    }
    return *client;
}

void flushBackend(BackendClient& client)
{
    try {
        blockingWait(client.auth().flush(), std::chrono::seconds(3));
    } catch (...) {
    }
}

} // namespace torv
