/*
 * Reduces the status of each finished transport request to one online flag and signals only when
 * that flag flips. While offline, a repeating timer sends a health request, and its answer comes
 * back through the same signal as ordinary traffic, so observe() alone decides the state.
 */
#include "services/backend/backend_reachability.h"

#include "services/backend/http_transport.h"

#include <QCoro/QCoroTask>
#include <QNetworkRequest>

namespace torv {

BackendReachability::BackendReachability(HttpTransport& transport, BackendSettings settings,
                                         int probeMs, QObject* parent)
    : QObject(parent)
    , m_transport(&transport)
    , m_settings(std::move(settings))
{
    m_probe.setInterval(probeMs);
    connect(&m_probe, &QTimer::timeout, this, &BackendReachability::probe);
    connect(&transport, &HttpTransport::answered, this, &BackendReachability::observe);
}

void BackendReachability::observe(int status)
{
    // Status 0 and 503 mean offline, while 401 or 500 still prove that a server answered.
    const bool online = status > 0 && status != 502 && status != 503 && status != 504;
    // The timer is started only when idle, because restarting it on each failed request would keep
    // postponing the probe.
    if (online)
        m_probe.stop();
    else if (!m_probe.isActive())
        m_probe.start();
    if (online == m_online)
        return;
    m_online = online;
    Q_EMIT changed(m_online);
}

void BackendReachability::probe()
{
    // A probe still in flight makes this tick a no-op.
    if (m_probing || !m_transport)
        return;
    m_probing = true;
    QUrl url = m_settings.url;
    url.setPath(url.path() + QStringLiteral("/auth/v1/health"));
    QNetworkRequest request(url);
    request.setRawHeader("apikey", m_settings.anonKey.toUtf8());
    request.setTransferTimeout(m_probe.interval());
    // The answer reaches observe() through the transport like any other.
    [](QPointer<BackendReachability> self, QPointer<HttpTransport> transport,
       QNetworkRequest health) -> QCoro::Task<void> {
        co_await transport->send("GET", health);
        if (self)
            self->m_probing = false;
    }(this, m_transport, request);
}

} // namespace torv
