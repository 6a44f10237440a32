#pragma once

#include "services/backend/auth_client.h"
#include "services/backend/backend_settings.h"
#include "services/backend/functions_client.h"
#include "services/backend/postgrest_request.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace torv {

class HttpTransport;
class AuthSessionStore;

// The one connection to the backend project: authentication, PostgREST tables and edge
// functions, all on the process's one QNetworkAccessManager. Created at start and kept for
// the life of the app; repositories and the function client borrow it.
class BackendClient : public QObject {
    Q_OBJECT
public:
    // `manager` must outlive the client; the client owns `store`.
    BackendClient(BackendSettings settings, std::unique_ptr<AuthSessionStore> store,
                  QNetworkAccessManager* manager, QObject* parent = nullptr);
    // verifierStore: where a sign-up's code verifier waits for its link (see AuthClient); the
    // form above keeps it in memory.
    BackendClient(BackendSettings settings, std::unique_ptr<AuthSessionStore> store,
                  std::unique_ptr<AuthSessionStore> verifierStore, QNetworkAccessManager* manager,
                  QObject* parent = nullptr);
    ~BackendClient() override;

    // Restores the stored session; see AuthClient::initialize.
    QCoro::Task<void> initialize();

    AuthClient& auth() { return *m_auth; }
    FunctionsClient& functions() { return *m_functions; }
    HttpTransport& transport() { return *m_transport; }
    const BackendSettings& settings() const { return m_settings; }

    PostgrestRequest from(const QString& table);
    PostgrestRequest rpc(const QString& function, const OrderedJsonObject& params);

    // <project>/rest/v1/<path>, <project>/functions/v1/<name>
    QUrl restUrl(const QString& path) const;
    QUrl functionUrl(const QString& name) const;

private:
    BackendSettings m_settings;
    std::unique_ptr<AuthSessionStore> m_store;
    std::unique_ptr<AuthSessionStore> m_verifierStore;
    HttpTransport* m_transport;
    AuthClient* m_auth;
    FunctionsClient* m_functions;
};

} // namespace torv
