#pragma once

#include "core/app_export.h"
#include "data/models/chat_message_model.h"

#include <QList>
#include <QObject>

#include <memory>
#include <utility>

namespace torv {

class SessionRepository;
class TeardownController;
class TorvApi;

// The coach conversation of one teardown page: the messages shown, the one question in
// flight, and the stores of both sides. Reads the guide and the shown step from the page's
// controller when a question leaves.
class TORV_APP_EXPORT CoachChatController : public QObject {
    Q_OBJECT
public:
    CoachChatController(TorvApi& api, SessionRepository& sessions, const TeardownController& page,
                        QObject* parent = nullptr);

    const QList<ChatMessageModel>& messages() const { return m_messages; }
    bool isSending() const { return m_sending; }

    // Reads the stored conversation; an empty one gets the welcome, stored once.
    void loadMessages();
    // Sends the trimmed text. False (and nothing sent) when it is blank or an answer is
    // still awaited: the caller then keeps the text in its field.
    bool send(const QString& text);

Q_SIGNALS:
    void messagesChanged(const QList<torv::ChatMessageModel>& messages);
    void sendingChanged(bool sending);

private:
    void append(ChatMessageModel message);
    void setSending(bool sending);
    void seedWelcome();
    void store(const QString& role, const QString& content);

    TorvApi& m_api;
    SessionRepository& m_sessions;
    const TeardownController& m_page;
    struct StoreQueue {
        QList<std::pair<QString, QString>> pending; // role, content
        bool running = false;
    };

    QList<ChatMessageModel> m_messages;
    bool m_sending = false;
    std::shared_ptr<StoreQueue> m_stores = std::make_shared<StoreQueue>();
};

} // namespace torv
