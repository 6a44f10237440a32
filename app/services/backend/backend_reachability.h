#pragma once

#include "core/app_export.h"
#include "services/backend/backend_settings.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace torv {

class HttpTransport;

// Whether the backend answers, for screens that say so ("online"). It follows the outcome of
// every request on the transport; while the last one went unanswered it asks the server by
// itself every few seconds, so the state comes back without the user doing anything. Any
// HTTP answer counts as reachable except a gateway's 502, 503 and 504.
class TORV_APP_EXPORT BackendReachability : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultProbeMs = 3000;

    BackendReachability(HttpTransport& transport, BackendSettings settings,
                        int probeMs = kDefaultProbeMs, QObject* parent = nullptr);

    // True until a request goes unanswered.
    bool isOnline() const { return m_online; }

Q_SIGNALS:
    void changed(bool online);

private:
    void observe(int status);
    void probe();

    QPointer<HttpTransport> m_transport;
    BackendSettings m_settings;
    QTimer m_probe;
    bool m_online = true;
    bool m_probing = false;
};

} // namespace torv
