/*
 * Delivers queued chat messages and coach questions one at a time, in a single line for all
 * sessions. store() and askLater() append an item, pump() sends the head in a coroutine, and
 * finished() either arms the retry timer or removes the item and pumps again. The head stays in
 * m_items while its request runs, so m_inFlight is what keeps a second request from starting.
 * Messages of a signed-in user are mirrored in the preferences by remember() and forget(), while
 * questions live only in memory.
 */
#include "features/teardown/chat_outbox.h"

#include "core/prefs/preferences_store.h"
#include "data/repositories/session_repository.h"
#include "features/teardown/coach_texts.h"
#include "services/backend/auth_client.h"
#include "services/backend/backend_errors.h"
#include "services/torv_api_exception.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace torv {

namespace {

// [{"user": …, "session": …, "role": …, "content": …}, …], oldest first.
QJsonArray readAll(const PreferencesStore& preferences)
{
    const std::optional<QString> text = preferences.value(ChatOutbox::kPreferencesKey);
    if (!text)
        return {};
    // Text that does not parse gives a null document, whose array() is empty, so callers see the
    // same result as for a missing key.
    return QJsonDocument::fromJson(text->toUtf8()).array();
}

void writeAll(PreferencesStore& preferences, const QJsonArray& all)
{
    if (all.isEmpty())
        preferences.remove(ChatOutbox::kPreferencesKey);
    else
        preferences.setValue(ChatOutbox::kPreferencesKey,
                             QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)));
}

} // namespace

ChatOutbox::ChatOutbox(SessionRepository& sessions, TorvApi& api, AuthClient& auth,
                       PreferencesStore& preferences, QObject* parent)
    : QObject(parent)
    , m_sessions(sessions)
    , m_api(api)
    , m_auth(&auth)
    , m_preferences(preferences)
{
    // One timeout per failure: finished() arms the timer again if the next attempt fails too.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ChatOutbox::pump);
}

// The pointer clears itself when the auth client is destroyed, which then reads as nobody signed
// in.
QString ChatOutbox::currentUser() const { return m_auth ? m_auth->currentUserId() : QString(); }

void ChatOutbox::store(const QString& sessionId, const QString& role, const QString& content)
{
    Item item{.userId = currentUser(), .sessionId = sessionId, .role = role, .content = content};
    // Saved before it is queued: enqueue() may send at once, and forget() must find the entry when
    // the message is done.
    remember(item);
    enqueue(std::move(item));
}

void ChatOutbox::askLater(const QString& sessionId, CoachGuideContext context,
                          QList<CoachHistoryEntry> history, const QString& question)
{
    // The empty role marks the item as a question for pump() and finished().
    enqueue({.userId = currentUser(),
             .sessionId = sessionId,
             .role = {},
             .content = question,
             .context = std::move(context),
             .history = std::move(history)});
}

bool ChatOutbox::holds(const QString& sessionId) const
{
    // The item being sent counts too, since it leaves the list only in finished().
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const Item& item) { return item.sessionId == sessionId; });
}

int ChatOutbox::waitingQuestions(const QString& sessionId) const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [&](const Item& item) {
        return item.sessionId == sessionId && item.role.isEmpty();
    }));
}

void ChatOutbox::enqueue(Item item)
{
    item.serial = m_nextSerial++;
    // Copied out before the move below empties the item; the signal still needs it.
    const QString session = item.sessionId;
    m_items.append(std::move(item));
    Q_EMIT waitingChanged(session);
    // While a retry is pending the new item just joins the line; an attempt now would cut the
    // backoff short.
    if (!m_retry.isActive())
        pump();
}

void ChatOutbox::resumePending()
{
    const QString user = currentUser();
    if (user.isEmpty())
        return;
    // What this run already holds for the user is in the stored list too: nothing twice.
    if (std::any_of(m_items.begin(), m_items.end(),
                    [&](const Item& item) { return item.userId == user; })) {
        retryNow();
        return;
    }
    // The array is a snapshot, so a delivery that rewrites the preferences meanwhile does not
    // disturb the loop. The entries skip remember() because they are stored already. With two
    // entries of this user and one of another, two are queued and the third stays in the
    // preferences.
    for (const QJsonValue& value : readAll(m_preferences)) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("user")).toString() != user)
            continue;
        enqueue({.userId = user,
                 .sessionId = entry.value(QStringLiteral("session")).toString(),
                 .role = entry.value(QStringLiteral("role")).toString(),
                 .content = entry.value(QStringLiteral("content")).toString()});
    }
}

void ChatOutbox::retryNow()
{
    // Without a pending retry there is no delay to cut short. The failure count is kept, so
    // another miss continues the backoff instead of starting it over.
    if (!m_retry.isActive())
        return;
    m_retry.stop();
    pump();
}

void ChatOutbox::pump()
{
    if (m_inFlight)
        return;
    // Another user's items wait, stored, for their own sign-in; never sent with this token.
    const QString user = currentUser();
    while (!m_items.isEmpty() && m_items.first().userId != user) {
        // Taken out before the signal, so a listener that asks waitingQuestions() gets the new
        // count. Only the head is tested; another user's item further back is dealt with when it
        // gets there.
        const QString session = m_items.takeFirst().sessionId;
        Q_EMIT waitingChanged(session);
    }
    if (m_items.isEmpty())
        return;
    const Item item = m_items.first();
    m_inFlight = true;
    // What the coroutine needs is passed as parameters, which are copied into its frame, because
    // the lambda object is gone after the first suspension. The QPointer lets a request end
    // quietly when the outbox no longer exists.
    [](QPointer<ChatOutbox> self, SessionRepository sessions, TorvApi api,
       Item sending) -> QCoro::Task<void> {
        // Stays true for a refusal as well: only a TransportError leads to a retry, the other
        // outcomes remove the item.
        bool reached = true;
        std::optional<QString> answer;
        QString reply;
        try {
            if (sending.role.isEmpty())
                answer = co_await api.ask(sending.context, sending.history, sending.content);
            else
                co_await sessions.addMessage(sending.sessionId, sending.role, sending.content);
        } catch (const TorvApiException& refusal) {
            reply = refusal.friendlyMessage();
        } catch (const TransportError&) {
            reached = false;
        } catch (...) {
            reply = coachtext::kUnreachable; // an answer that did not read
        }
        if (self)
            self->finished(sending.serial, reached, std::move(answer), std::move(reply));
    }(this, m_sessions, m_api, item);
}

void ChatOutbox::finished(quint64 serial, bool reached, std::optional<QString> answer,
                          QString reply)
{
    m_inFlight = false;
    if (m_items.isEmpty() || m_items.first().serial != serial)
        return pump();
    if (!reached) {
        // The first miss asks for m_backoff(1), a second in a row for m_backoff(2); a refusal
        // resets the count just as a success does.
        ++m_failures;
        m_retry.start(m_backoff(m_failures));
        return;
    }
    m_failures = 0;
    const Item done = m_items.takeFirst();
    if (!done.role.isEmpty()) {
        forget(done);
    } else if (answer) {
        // The answer is stored before anything said after the question.
        Item stored{.userId = done.userId,
                    .sessionId = done.sessionId,
                    .role = QStringLiteral("assistant"),
                    .content = *answer,
                    .serial = m_nextSerial++};
        remember(stored);
        // Prepended before the signals go out: a listener that hands in something new triggers
        // pump(), which must find the answer at the head.
        m_items.prepend(stored);
        Q_EMIT answered(done.sessionId, done.content, *answer);
    } else {
        Q_EMIT refused(done.sessionId, done.content, reply);
    }
    Q_EMIT waitingChanged(done.sessionId);
    pump();
}

void ChatOutbox::remember(const Item& item)
{
    if (item.userId.isEmpty())
        return;
    QJsonArray all = readAll(m_preferences);
    all.append(QJsonObject{{QStringLiteral("user"), item.userId},
                           {QStringLiteral("session"), item.sessionId},
                           {QStringLiteral("role"), item.role},
                           {QStringLiteral("content"), item.content}});
    writeAll(m_preferences, all);
}

void ChatOutbox::forget(const Item& item)
{
    QJsonArray all = readAll(m_preferences);
    const QJsonObject entry{{QStringLiteral("user"), item.userId},
                            {QStringLiteral("session"), item.sessionId},
                            {QStringLiteral("role"), item.role},
                            {QStringLiteral("content"), item.content}};
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Whole entries are compared and one match is removed: if the same text was said twice in
        // a session, the second copy stays until its own delivery.
        if (all.at(i).toObject() == entry) {
            all.removeAt(i);
            break;
        }
    }
    writeAll(m_preferences, all);
}

} // namespace torv
