#pragma once

#include "core/threads/serial_writer.h"
#include "services/backend/auth_session.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace torv {

class AuthSessionStore;

// What a stored session value turned out to be at start.
struct RestoredSession {
    std::optional<AuthSession> session;
    // Decodable but without tokens: of no use, to be dropped. (A value that cannot be decoded
    // at all is left alone.)
    bool useless = false;
};
RestoredSession readStoredSession(const std::optional<QByteArray>& stored);

// The signed-in session between launches. Every change is written to the store in the
// background, one write at a time and only the newest waiting one, so the store always ends
// on the last session; `persisted` is called each time the writes have caught up. Writes
// still waiting when this object is destroyed are dropped.
class SessionPersistence {
public:
    SessionPersistence(AuthSessionStore& store, std::function<void()> persisted);

    QCoro::Task<std::optional<QByteArray>> load();
    // Writes `session`, or removes the stored one when it is empty.
    void save(const std::optional<AuthSession>& session);
    // A write runs: `persisted` is still to come.
    bool isWriting() const { return m_writer.isRunning(); }

private:
    AuthSessionStore& m_store;
    SerialWriter m_writer{SerialWriter::Waiting::LatestOnly, SerialWriter::OnDestroy::DropWaiting};
};

} // namespace torv
