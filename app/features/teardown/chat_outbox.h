#pragma once

#include "core/app_export.h"
#include "features/teardown/step_writer.h"
#include "services/torv_api.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace torv {

class AuthClient;
class PreferencesStore;
class SessionRepository;

// What the coach chat could not deliver while the server was away, delivered once it is
// back: the messages to store on the session (in the order they were said) and the questions
// to ask the coach. It lives as long as the app, so a question asked offline is answered and
// stored even when its page has closed meanwhile. Messages still unsent are kept in the
// preferences store under their user and go out on the next start once that user is signed
// in; a question whose answer never came is stored, but not asked again after a restart.
//
// Only a failure to reach the server waits for a retry; a message or question the server
// refuses is dropped (the chat shows the refusal), so nothing is retried for ever.
class TORV_APP_EXPORT ChatOutbox : public QObject {
    Q_OBJECT
public:
    static inline const QString kPreferencesKey = QStringLiteral("pending_chat_messages_v1");

    ChatOutbox(SessionRepository& sessions, TorvApi& api, AuthClient& auth,
               PreferencesStore& preferences, QObject* parent = nullptr);

    // Stores one message of the session after everything handed in before it.
    void store(const QString& sessionId, const QString& role, const QString& content);
    // Asks the coach once everything before it is delivered; the answer is stored and
    // announced by answered().
    void askLater(const QString& sessionId, CoachGuideContext context,
                  QList<CoachHistoryEntry> history, const QString& question);

    // Whether anything of the session waits (new messages of it must queue behind).
    bool holds(const QString& sessionId) const;
    int waitingQuestions(const QString& sessionId) const;

    // Loads what an earlier run left unsent for the signed-in user, and sends it.
    void resumePending();
    // Sends now what waits for its retry (the server is back).
    void retryNow();
    void setBackoff(StepWriter::Backoff backoff) { m_backoff = std::move(backoff); }

Q_SIGNALS:
    void answered(const QString& sessionId, const QString& question, const QString& answer);
    // The coach refused a waiting question (or its answer did not read): `reply` says why.
    void refused(const QString& sessionId, const QString& question, const QString& reply);
    void waitingChanged(const QString& sessionId);

private:
    struct Item {
        QString userId;
        QString sessionId;
        QString role;    // a message to store; empty for a question to ask
        QString content; // the message, or the question
        CoachGuideContext context{};
        QList<CoachHistoryEntry> history{};
        quint64 serial = 0;
    };
    void enqueue(Item item);
    void pump();
    void finished(quint64 serial, bool reached, std::optional<QString> answer, QString reply);
    void remember(const Item& item);
    void forget(const Item& item);
    QString currentUser() const;

    SessionRepository& m_sessions;
    TorvApi& m_api;
    QPointer<AuthClient> m_auth;
    PreferencesStore& m_preferences;
    StepWriter::Backoff m_backoff = StepWriter::defaultBackoff;
    QList<Item> m_items;
    bool m_inFlight = false;
    int m_failures = 0;
    quint64 m_nextSerial = 1;
    QTimer m_retry;
};

} // namespace torv
