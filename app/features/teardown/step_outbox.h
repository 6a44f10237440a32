#pragma once

#include "core/app_export.h"
#include "features/teardown/step_writer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace torv {

class AuthClient;
class PreferencesStore;
class SessionRepository;

// Delivers the newest step of every session the user worked in, however long the server is
// away: pages hand their step changes to the session's writer here, and the writers live as
// long as the app, so a step taken offline lands after its page has closed. Each unsaved step
// is also kept in the preferences store under its user, so one the run could not deliver is
// sent again on the next start, once that user is signed in (resumePending()).
class TORV_APP_EXPORT StepOutbox : public QObject {
    Q_OBJECT
public:
    static inline const QString kPreferencesKey = QStringLiteral("pending_step_writes_v1");

    StepOutbox(SessionRepository& sessions, AuthClient& auth, PreferencesStore& preferences,
               QObject* parent = nullptr);

    // The writer of one session, made on first use.
    StepWriter& writerFor(const QString& sessionId);
    // Sends again every step stored as unsaved for the signed-in user.
    void resumePending();
    // Sends every write that waits for its retry now.
    void retryNow();
    // For writers made from now on, and those already made.
    void setBackoff(StepWriter::Backoff backoff);

    // Unsaved steps of `userId` by session id, as stored.
    QHash<QString, qint64> pendingSteps(const QString& userId) const;

Q_SIGNALS:
    // A step of the session reached the backend.
    void delivered(const QString& sessionId);

private:
    void remember(const QString& userId, const QString& sessionId, qint64 step, bool completed);
    void forget(const QString& userId, const QString& sessionId, qint64 step, bool completed);
    void suspendOthers();

    SessionRepository& m_sessions;
    QPointer<AuthClient> m_auth;
    PreferencesStore& m_preferences;
    StepWriter::Backoff m_backoff = StepWriter::defaultBackoff;
    QHash<QString, StepWriter*> m_writers;      // by session id, owned as children
    QHash<const StepWriter*, QString> m_owners; // the user whose step each writer sends
};

} // namespace torv
