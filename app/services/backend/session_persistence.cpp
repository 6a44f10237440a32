#include "services/backend/session_persistence.h"

#include "core/json/json_reader.h"
#include "services/backend/auth_session_store.h"

#include <QJsonDocument>

namespace torv {

RestoredSession readStoredSession(const std::optional<QByteArray>& stored)
{
    RestoredSession restored;
    if (!stored)
        return restored;
    const QJsonDocument document = QJsonDocument::fromJson(*stored);
    if (!document.isObject())
        return restored;
    try {
        restored.session = AuthSession::fromJson(document.object());
        restored.useless = !restored.session;
    } catch (const DataFormatError&) {
        // Not decodable: start signed out and leave the stored value alone.
    }
    return restored;
}

SessionPersistence::SessionPersistence(AuthSessionStore& store, std::function<void()> persisted)
    : m_store(store)
{
    m_writer.setOnDrained(std::move(persisted));
}

QCoro::Task<std::optional<QByteArray>> SessionPersistence::load() { return m_store.load(); }

void SessionPersistence::save(const std::optional<AuthSession>& session)
{
    std::optional<QByteArray> value;
    if (session)
        value = QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact);
    // A write starts only while this object lives, and with it the store of its owner.
    m_writer.enqueue([&store = m_store, value]() -> QCoro::Task<void> {
        if (value)
            co_await store.save(*value);
        else
            co_await store.remove();
    });
}

} // namespace torv
