#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace torv {

class GateController;
class SessionRepository;

// The user's recent sessions while the gate is ready, an empty list otherwise; alive only
// while someone watches it (see AppState::recentSessions). Recomputed on every gate change and on
// invalidate(); a newer computation replaces an older one still in flight.
class TORV_APP_EXPORT RecentSessions : public QObject {
    Q_OBJECT
public:
    enum class Status { Loading, Ready, Failed };
    struct Value {
        Status status = Status::Loading;
        QList<ChatSessionModel> sessions{}; // while loading: the previous list
        QString error{};                    // when failed

        friend bool operator==(const Value&, const Value&) = default;
    };

    RecentSessions(GateController& gate, SessionRepository& sessions, QObject* parent = nullptr);

    const Value& value() const { return m_value; }
    void invalidate();

Q_SIGNALS:
    void changed(const torv::RecentSessions::Value& value);

private:
    void compute();
    void publish(Value value);

    QPointer<GateController> m_gate;
    SessionRepository& m_sessions;
    Value m_value;
    quint64 m_ticket = 0;
};

} // namespace torv
