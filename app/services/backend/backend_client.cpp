/*
 * Builds the backend connection and wires its parts together: one transport, used by the
 * authentication client, and a functions client that works through this object. Table and function
 * calls start as a PostgrestRequest bound to this client, and the addresses are derived from the
 * project's base address.
 */
#include "services/backend/backend_client.h"

#include "services/backend/auth_session_store.h"
#include "services/backend/http_transport.h"

namespace torv {
namespace {

QUrl under(QUrl url, const QString& prefix, const QString& path)
{
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // With base path "/base/", prefix "/rest/v1" and path "items" this gives
    // "/base/rest/v1/items". The null query below removes one left in the base address.
    url.setPath(base + prefix + QLatin1Char('/') + path);
    url.setQuery(QString());
    return url;
}

} // namespace

BackendClient::BackendClient(BackendSettings settings, std::unique_ptr<AuthSessionStore> store,
                             QNetworkAccessManager* manager, QObject* parent)
    : BackendClient(std::move(settings), std::move(store),
                    std::make_unique<MemoryAuthSessionStore>(), manager, parent)
{
}

// Members are initialised in the order the header declares them: settings, stores and transport
// must stay ahead of m_auth, which is given references to them.
BackendClient::BackendClient(BackendSettings settings, std::unique_ptr<AuthSessionStore> store,
                             std::unique_ptr<AuthSessionStore> verifierStore,
                             QNetworkAccessManager* manager, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_store(std::move(store))
    , m_verifierStore(std::move(verifierStore))
    , m_transport(new HttpTransport(manager, this))
    , m_auth(new AuthClient(m_settings, *m_transport, *m_store, *m_verifierStore, this))
    , m_functions(new FunctionsClient(*this, this))
{
}

BackendClient::~BackendClient()
{
    // Children go first: they refer to the store.
    delete m_functions;
    // Left to QObject, the children would be deleted after the members, with the stores already
    // gone. Deleting a child here also detaches it from its parent, so it is not deleted twice.
    delete m_auth;
    delete m_transport;
}

QCoro::Task<void> BackendClient::initialize() { return m_auth->initialize(); }

PostgrestRequest BackendClient::from(const QString& table) { return PostgrestRequest(this, table); }

PostgrestRequest BackendClient::rpc(const QString& function, const OrderedJsonObject& params)
{
    PostgrestRequest query(this, QStringLiteral("rpc/") + function);
    query.call(params);
    return query;
}

QUrl BackendClient::restUrl(const QString& path) const
{
    return under(m_settings.url, QStringLiteral("/rest/v1"), path);
}

QUrl BackendClient::functionUrl(const QString& name) const
{
    return under(m_settings.url, QStringLiteral("/functions/v1"), name);
}

} // namespace torv
