#pragma once

#include "core/app_export.h"
#include "core/threads/serial_writer.h"
#include "data/models/chat_message_model.h"
#include "services/torv_api.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace torv {

class BackendReachability;
class ChatOutbox;
class OfflineGuideStore;
class SessionRepository;
class TeardownController;

// What lets the chat go on without the server: the app's outbox for what could not be sent,
// whether the server answers now, and the copy of the conversation kept on disk for `userId`.
struct CoachOfflineSupport {
    ChatOutbox* outbox = nullptr;
    BackendReachability* reachability = nullptr;
    OfflineGuideStore* kept = nullptr;
    QString userId;
};

// The coach conversation of one teardown page: the messages shown, the one question in
// flight, and the stores of both sides. Reads the guide and the shown step from the page's
// controller when a question leaves. With offline support, a question asked while the server
// is away is shown at once with a note that the coach is offline, and is asked (and its
// answer shown and stored) once the server is back; the conversation read last time is shown
// when it cannot be read from the server.
class TORV_APP_EXPORT CoachChatController : public QObject {
    Q_OBJECT
public:
    CoachChatController(TorvApi& api, SessionRepository& sessions, const TeardownController& page,
                        QObject* parent = nullptr);

    void setOfflineSupport(CoachOfflineSupport support);

    const QList<ChatMessageModel>& messages() const { return m_messages; }
    bool isSending() const { return m_sending; }
    // False while the server is known to be away: questions then wait for it.
    bool isCoachOnline() const;
    // Questions of this session that wait for the server.
    int waitingQuestions() const;

    // Reads the stored conversation; an empty one gets the welcome, stored once.
    void loadMessages();
    // Sends the trimmed text. False (and nothing sent) when it is blank or an answer is
    // still awaited: the caller then keeps the text in its field.
    bool send(const QString& text);

Q_SIGNALS:
    void messagesChanged(const QList<torv::ChatMessageModel>& messages);
    void sendingChanged(bool sending);
    void coachOnlineChanged(bool online);
    void waitingChanged(int questions);

private:
    // `shownOnly`: an error reply or notice, never stored nor kept.
    void append(ChatMessageModel message, bool shownOnly = false);
    void setSending(bool sending);
    void seedWelcome();
    void store(const QString& role, const QString& content);
    // Hands the question to the outbox behind every store before it, to be asked later.
    void askLater(const CoachGuideContext& context, const QList<CoachHistoryEntry>& history,
                  const QString& question);
    void keep();

    TorvApi& m_api;
    SessionRepository& m_sessions;
    const TeardownController& m_page;
    struct Pending {
        QString role; // empty: a question for the outbox to ask
        QString content;
        CoachGuideContext context{};
        QList<CoachHistoryEntry> history{};
    };
    void enqueueStore(Pending next);
    // Where the stores go besides the server; shared with the stores still to run.
    struct StoreTargets {
        QPointer<ChatOutbox> outbox;
        QPointer<BackendReachability> reachability;
    };

    QList<ChatMessageModel> m_messages;
    QList<ChatMessageModel> m_conversation; // what is stored: m_messages without the notices
    bool m_sending = false;
    std::shared_ptr<StoreTargets> m_storeTargets = std::make_shared<StoreTargets>();
    // Stores are not awaited by the chat but run one after another, so the rows keep the
    // order of the conversation; they outlive the page, so a question asked just before
    // closing is still stored.
    SerialWriter m_stores{SerialWriter::Waiting::All, SerialWriter::OnDestroy::FinishWaiting};
    CoachOfflineSupport m_offline;
};

} // namespace torv
