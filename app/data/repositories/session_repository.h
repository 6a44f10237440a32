#pragma once

#include "data/models/chat_message_model.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace torv {

class BackendClient;

// The user's teardown sessions and coach messages. Stateless; the backend limits every row
// to its owner, so reads send no user filter. Failures reach the caller unchanged.
class SessionRepository {
public:
    explicit SessionRepository(BackendClient& client);

    // The newest open (not archived) session for the guide, or a new one.
    QCoro::Task<ChatSessionModel> openForGuide(Guide guide);
    // At most 6 sessions, newest first, completed ones included.
    QCoro::Task<QList<ChatSessionModel>> recent();
    // The user's sessions among `ids` (a repair job's guide sessions), in no set order; an id
    // without a session (deleted, another user's) is left out.
    QCoro::Task<QList<ChatSessionModel>> sessions(QStringList ids);
    // Oldest first.
    QCoro::Task<QList<ChatMessageModel>> messages(QString sessionId);
    QCoro::Task<void> addMessage(QString sessionId, QString role, QString content);
    QCoro::Task<void> updateStep(QString sessionId, qint64 step, bool completed);
    QCoro::Task<void> deleteSession(QString sessionId);
    QCoro::Task<void> deleteAll();

private:
    QString userId() const; // throws when nobody is signed in
    QPointer<BackendClient> m_client;
};

} // namespace torv
