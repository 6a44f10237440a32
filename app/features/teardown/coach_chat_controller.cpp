#include "features/teardown/coach_chat_controller.h"

#include "data/repositories/session_repository.h"
#include "features/teardown/coach_context.h"
#include "features/teardown/coach_texts.h"
#include "features/teardown/teardown_controller.h"
#include "services/torv_api.h"
#include "services/torv_api_exception.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace torv {

namespace {
const QString kUser = QStringLiteral("user");
const QString kAssistant = QStringLiteral("assistant");
} // namespace

CoachChatController::CoachChatController(TorvApi& api, SessionRepository& sessions,
                                         const TeardownController& page, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_sessions(sessions)
    , m_page(page)
{
}

void CoachChatController::loadMessages()
{
    [](QPointer<CoachChatController> self, SessionRepository sessions,
       QString id) -> QCoro::Task<void> {
        QList<ChatMessageModel> stored;
        try {
            stored = co_await sessions.messages(id);
        } catch (...) {
            co_return; // an empty chat and no welcome: the user may still ask
        }
        if (!self)
            co_return;
        self->m_messages = stored;
        Q_EMIT self->messagesChanged(self->m_messages);
        if (stored.isEmpty())
            self->seedWelcome();
    }(this, m_sessions, m_page.session().id);
}

void CoachChatController::seedWelcome()
{
    const QString welcome = coachWelcome(m_page.guide().title);
    append({.id = std::nullopt, .role = kAssistant, .content = welcome});
    store(kAssistant, welcome);
}

bool CoachChatController::send(const QString& text)
{
    const QString question = text.trimmed();
    if (question.isEmpty() || m_sending)
        return false;
    append({.id = std::nullopt, .role = kUser, .content = question});
    setSending(true);
    store(kUser, question);
    const QList<CoachHistoryEntry> history = coachHistory(m_messages);
    const CoachGuideContext context = coachContext(m_page.guide(), m_page.state());

    [](QPointer<CoachChatController> self, TorvApi& api, CoachGuideContext guide,
       QList<CoachHistoryEntry> past, QString asked) -> QCoro::Task<void> {
        QString answer;
        QString failure;
        try {
            answer = co_await api.ask(guide, past, asked);
        } catch (const TorvApiException& refused) {
            failure = refused.friendlyMessage();
        } catch (...) {
            failure = coachtext::kUnreachable;
        }
        if (!self)
            co_return; // the page closed: the late answer is dropped and not stored
        if (failure.isEmpty()) {
            self->append({.id = std::nullopt, .role = kAssistant, .content = answer});
            self->setSending(false);
            self->store(kAssistant, answer);
        } else {
            self->append({.id = std::nullopt, .role = kAssistant, .content = failure});
            self->setSending(false);
        }
    }(this, m_api, context, history, question);
    return true;
}

void CoachChatController::append(ChatMessageModel message)
{
    QList<ChatMessageModel> next = m_messages;
    next.append(std::move(message));
    m_messages = next;
    Q_EMIT messagesChanged(m_messages);
}

void CoachChatController::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    Q_EMIT sendingChanged(m_sending);
}

void CoachChatController::store(const QString& role, const QString& content)
{
    // Stores are not awaited by the chat, but run one after another so the rows keep the
    // order of the conversation; the queue outlives the page, so a question asked just
    // before closing is still stored. It keeps its own copy of the (stateless) repository:
    // the one it was given may be gone before the last store starts. A failed store leaves
    // that message missing.
    m_stores->pending.append({role, content});
    if (m_stores->running)
        return;
    m_stores->running = true;
    [](std::shared_ptr<StoreQueue> queue, SessionRepository sessions,
       QString id) -> QCoro::Task<void> {
        while (!queue->pending.isEmpty()) {
            const auto [r, c] = queue->pending.takeFirst();
            try {
                co_await sessions.addMessage(id, r, c);
            } catch (...) {
            }
        }
        queue->running = false;
    }(m_stores, m_sessions, m_page.session().id);
}

} // namespace torv
