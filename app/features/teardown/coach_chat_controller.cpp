/*
 * Runs the coach chat of one page: messages are shown at once, and both sides are stored in the
 * background. send() either awaits the answer itself or, when the server is away or the outbox
 * still holds something of this session, hands the question over and gets the answer through the
 * outbox's answered signal. append() updates the shown list and the disk copy. store() and
 * askLater() share the serial queue m_stores, so rows and late questions leave in the order they
 * were made. Offline support has to be set before loadMessages() fails, or there is no disk copy
 * to fall back on.
 */
#include "features/teardown/coach_chat_controller.h"

#include "data/offline/offline_guide_store.h"
#include "data/repositories/session_repository.h"
#include "features/teardown/chat_outbox.h"
#include "features/teardown/coach_context.h"
#include "features/teardown/coach_texts.h"
#include "features/teardown/teardown_controller.h"
#include "services/backend/backend_errors.h"
#include "services/backend/backend_reachability.h"
#include "services/torv_api.h"
#include "services/torv_api_exception.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace torv {

namespace {
// The outbox files a late answer under the role "assistant" by itself, so the two spellings must
// stay the same.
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

void CoachChatController::setOfflineSupport(CoachOfflineSupport support)
{
    // Meant for a single call: each one adds the connections below, and a second would show late
    // answers twice.
    m_offline = std::move(support);
    // Filled in place and not replaced, because stores already queued share this object and must
    // see the outbox too.
    m_storeTargets->outbox = m_offline.outbox;
    m_storeTargets->reachability = m_offline.reachability;
    if (m_offline.reachability)
        connect(m_offline.reachability, &BackendReachability::changed, this,
                &CoachChatController::coachOnlineChanged);
    if (!m_offline.outbox)
        return;
    const QString id = m_page.session().id;
    // The outbox serves all sessions, so the handlers compare the id taken above. The answer is
    // appended but not passed to store(): the outbox has already queued it for the server.
    connect(m_offline.outbox, &ChatOutbox::answered, this,
            [this, id](const QString& session, const QString&, const QString& answer) {
                if (session == id)
                    append({.id = std::nullopt, .role = kAssistant, .content = answer});
            });
    connect(m_offline.outbox, &ChatOutbox::refused, this,
            [this, id](const QString& session, const QString&, const QString& reply) {
                if (session == id)
                    append({.id = std::nullopt, .role = kAssistant, .content = reply},
                           /*shownOnly=*/true);
            });
    connect(m_offline.outbox, &ChatOutbox::waitingChanged, this, [this, id](const QString& s) {
        if (s == id)
            Q_EMIT waitingChanged(waitingQuestions());
    });
}

bool CoachChatController::isCoachOnline() const
{
    // Without a reachability monitor the coach counts as online, and a lost connection shows only
    // when a request fails.
    return !m_offline.reachability || m_offline.reachability->isOnline();
}

int CoachChatController::waitingQuestions() const
{
    return m_offline.outbox ? m_offline.outbox->waitingQuestions(m_page.session().id) : 0;
}

void CoachChatController::loadMessages()
{
    [](QPointer<CoachChatController> self, SessionRepository sessions,
       QString id) -> QCoro::Task<void> {
        // Unset means that the read failed, an empty list that the server has no messages yet;
        // only the latter leads to the welcome.
        std::optional<QList<ChatMessageModel>> stored;
        try {
            stored = co_await sessions.messages(id);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (!stored) {
            // The conversation as last read here, when there is one; else an empty chat and
            // no welcome: the user may still ask.
            if (!self->m_offline.kept)
                co_return;
            const QList<ChatMessageModel> kept =
                self->m_offline.kept->messages(self->m_offline.userId, self->m_page.session());
            if (kept.isEmpty())
                co_return;
            stored = kept;
        }
        // Neither source holds notices, so both lists start out equal.
        self->m_messages = *stored;
        self->m_conversation = *stored;
        Q_EMIT self->messagesChanged(self->m_messages);
        if (stored->isEmpty())
            self->seedWelcome();
        else
            self->keep();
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
    // Taken after the append, so the list given to coachHistory() already ends with this question.
    // The context is a snapshot too: a question asked later still refers to the step shown now.
    const QList<CoachHistoryEntry> history = coachHistory(m_messages);
    const CoachGuideContext context = coachContext(m_page.guide(), m_page.state());
    const bool waits = m_offline.outbox && m_offline.outbox->holds(m_page.session().id);
    if (m_offline.outbox && (!isCoachOnline() || waits)) {
        // Asked behind what already waits, so the answers keep the order of the questions.
        store(kUser, question);
        // This goes through m_stores like the line above, so the question's row is handled before
        // the question is asked. m_sending stays false on this path, which lets the user queue
        // several questions.
        askLater(context, history, question);
        // When the server is back but older items still wait, the question queues without the
        // offline note.
        if (!isCoachOnline())
            append({.id = std::nullopt, .role = kAssistant, .content = coachtext::kOffline},
                   /*shownOnly=*/true);
        return true;
    }
    // Set before the request starts, so send() turns down a second question until this one is
    // settled.
    setSending(true);
    store(kUser, question);

    [](QPointer<CoachChatController> self, TorvApi& api, CoachGuideContext guide,
       QList<CoachHistoryEntry> past, QString asked) -> QCoro::Task<void> {
        QString answer;
        QString failure;
        bool unreachable = false;
        try {
            answer = co_await api.ask(guide, past, asked);
        } catch (const TorvApiException& refused) {
            failure = refused.friendlyMessage();
        } catch (const TransportError&) {
            failure = coachtext::kUnreachable;
            unreachable = true;
        } catch (...) {
            failure = coachtext::kUnreachable;
        }
        if (!self)
            co_return; // the page closed: the late answer is dropped and not stored
        // The question's own row was queued by store() before the request, so only the asking is
        // handed over here.
        if (unreachable && self->m_offline.outbox) {
            // The server went away with the question: it waits for the server's return.
            self->askLater(guide, past, asked);
            self->append({.id = std::nullopt, .role = kAssistant, .content = coachtext::kOffline},
                         /*shownOnly=*/true);
            self->setSending(false);
            co_return;
        }
        if (failure.isEmpty()) {
            // Appended before the sending state ends, so listeners have the answer when the
            // waiting display is taken down.
            self->append({.id = std::nullopt, .role = kAssistant, .content = answer});
            self->setSending(false);
            self->store(kAssistant, answer);
        } else {
            self->append({.id = std::nullopt, .role = kAssistant, .content = failure},
                         /*shownOnly=*/true);
            self->setSending(false);
        }
    }(this, m_api, context, history, question);
    return true;
}

void CoachChatController::append(ChatMessageModel message, bool shownOnly)
{
    // After a question, an offline note and the late answer, m_messages has grown by three entries
    // and m_conversation by two.
    if (!shownOnly)
        m_conversation.append(message);
    QList<ChatMessageModel> next = m_messages;
    next.append(std::move(message));
    m_messages = next;
    Q_EMIT messagesChanged(m_messages);
    if (!shownOnly)
        keep();
}

void CoachChatController::keep()
{
    if (m_offline.kept)
        m_offline.kept->saveMessages(m_offline.userId, m_page.session(), m_conversation);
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
    enqueueStore({.role = role, .content = content});
}

void CoachChatController::askLater(const CoachGuideContext& context,
                                   const QList<CoachHistoryEntry>& history, const QString& question)
{
    // The empty role makes enqueueStore() pass the entry to the outbox and not to addMessage().
    enqueueStore({.role = {}, .content = question, .context = context, .history = history});
}

void CoachChatController::enqueueStore(Pending next)
{
    // Each store keeps its own copy of the (stateless) repository: the one this controller was
    // given may be gone before the last store starts. What cannot reach the server goes to the
    // outbox (when there is one), and so does everything after it; a store the server refuses
    // leaves that message missing.
    m_stores.enqueue([targets = m_storeTargets, sessions = m_sessions, id = m_page.session().id,
                      next = std::move(next)]() mutable -> QCoro::Task<void> {
        // Judged when the store runs, not when it was queued, since the server may have gone or
        // come back in between.
        const bool away = targets->reachability && !targets->reachability->isOnline();
        // Suppose three messages are queued online and the second meets a TransportError. It moves
        // to the outbox, and as long as it waits there holds() is true, so the third follows it
        // instead of overtaking it.
        if (targets->outbox && (next.role.isEmpty() || away || targets->outbox->holds(id))) {
            if (next.role.isEmpty())
                targets->outbox->askLater(id, next.context, next.history, next.content);
            else
                targets->outbox->store(id, next.role, next.content);
            co_return;
        }
        if (next.role.isEmpty())
            co_return; // no outbox to ask later: the chat has shown why
        try {
            // id and next are needed again after this suspension. They are captures of the lambda,
            // not locals of the coroutine, so the writer must keep the callable alive until the
            // task ends.
            co_await sessions.addMessage(id, next.role, next.content);
        } catch (const TransportError&) {
            if (targets->outbox)
                targets->outbox->store(id, next.role, next.content);
        } catch (...) {
        }
    });
}

} // namespace torv
