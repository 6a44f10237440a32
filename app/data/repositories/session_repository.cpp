/*
 * Reads and writes session and message rows through the backend client. Each method builds a
 * request, awaits the answer and, where rows are expected, turns them into models; an answer of
 * the wrong shape throws and ends the coroutine. The client is looked up again for each request,
 * since it may be gone after an await. New rows and the deletion of all sessions take their owner
 * from userId, which throws when nobody is signed in.
 */
#include "data/repositories/session_repository.h"

#include "data/repositories/backend_access.h"

namespace torv {
namespace {

// One row that is not an object, or that the model's reader rejects by throwing, fails the whole
// list; callers do not get a shortened one.
template <class Model> QList<Model> readRows(const QJsonValue& answer)
{
    QList<Model> out;
    for (const QJsonValue& row : rowsOf(answer))
        out.append(Model::fromJson(rowOf(row)));
    return out;
}

const QString sessionsTable = QStringLiteral("chat_sessions");
const QString messagesTable = QStringLiteral("chat_messages");

} // namespace

SessionRepository::SessionRepository(BackendClient& client)
    : m_client(&client)
{
}

QString SessionRepository::userId() const
{
    // An empty id becomes an AuthError with status 401, so callers that need an owner stop before
    // they send a row without one.
    const QString uid = requireClient(m_client).auth().currentUserId();
    if (uid.isEmpty())
        throw AuthError(QStringLiteral("Nobody is signed in"), 401,
                        QStringLiteral("session_not_found"));
    return uid;
}

// Looks for a session first and inserts one only when none is found. The guide is taken by value
// because the coroutine still reads it after the first await, when a caller's object could be
// gone.
QCoro::Task<ChatSessionModel> SessionRepository::openForGuide(Guide guide)
{
    // A source other than "verified" is stored in the AI column, so both the search and the insert
    // below use the same column.
    const QString guideColumn = guide.source == QLatin1String("verified")
                                    ? QStringLiteral("teardown_id")
                                    : QStringLiteral("ai_guide_id");
    // Completed sessions match too, as only archived ones are left out. Sorting by the last
    // update, newest first, makes the single row the one used most recently.
    const QJsonValue found = co_await requireClient(m_client)
                                 .from(sessionsTable)
                                 .select()
                                 .eq(guideColumn, guide.id)
                                 .neq(QStringLiteral("status"), QStringLiteral("archived"))
                                 .order(QStringLiteral("updated_at"))
                                 .limit(1)
                                 .execute();
    const QList<ChatSessionModel> existing = readRows<ChatSessionModel>(found);
    if (!existing.isEmpty())
        co_return existing.first();

    const std::optional<QString> cover = guide.coverImage();
    OrderedJsonObject row;
    // The guide's title, cover and difficulty are copied into the session row, and the step count
    // is taken at this moment: a guide with 12 steps stores 12.
    row.add(u"user_id", userId())
        .add(guideColumn, guide.id)
        .add(u"source", guide.source)
        .add(u"title", guide.title)
        .add(u"cover_img", cover)
        .add(u"difficulty", guide.difficulty)
        .add(u"total_steps", static_cast<qint64>(guide.content.steps.size()));
    // Asks for the inserted row back, because the caller needs the id it was given. single() makes
    // the answer one object, so it does not go through readRows.
    const QJsonValue inserted = co_await requireClient(m_client)
                                    .from(sessionsTable)
                                    .insert(row)
                                    .select()
                                    .single()
                                    .execute();
    if (!inserted.isObject())
        throw DataFormatError(QStringLiteral("the new session did not come back"));
    co_return ChatSessionModel::fromJson(inserted.toObject());
}

QCoro::Task<QList<ChatSessionModel>> SessionRepository::recent()
{
    const QJsonValue rows = co_await requireClient(m_client)
                                .from(sessionsTable)
                                .select()
                                .order(QStringLiteral("updated_at"))
                                .limit(6)
                                .execute();
    co_return readRows<ChatSessionModel>(rows);
}

QCoro::Task<QList<ChatSessionModel>> SessionRepository::sessions(QStringList ids)
{
    // No ids means no possible match, so the empty list is returned without a request.
    if (ids.isEmpty())
        co_return {};
    const QJsonValue rows = co_await requireClient(m_client)
                                .from(sessionsTable)
                                .select()
                                .in(QStringLiteral("id"), ids)
                                .execute();
    co_return readRows<ChatSessionModel>(rows);
}

QCoro::Task<QList<ChatMessageModel>> SessionRepository::messages(QString sessionId)
{
    // The order comes from the row id, ascending, and is asked for explicitly because the other
    // queries here rely on a default of newest first.
    const QJsonValue rows = co_await requireClient(m_client)
                                .from(messagesTable)
                                .select()
                                .eq(QStringLiteral("session_id"), sessionId)
                                .order(QStringLiteral("id"), /*ascending=*/true)
                                .execute();
    co_return readRows<ChatMessageModel>(rows);
}

QCoro::Task<void> SessionRepository::addMessage(QString sessionId, QString role, QString content)
{
    // userId throws while the row is being built, so nothing is sent when nobody is signed in.
    const OrderedJsonObject row = OrderedJsonObject()
                                      .add(u"session_id", sessionId)
                                      .add(u"user_id", userId())
                                      .add(u"role", role)
                                      .add(u"content", content);
    // The new row is not asked for; a caller that wants it with its id has to load the messages
    // again.
    co_await requireClient(m_client).from(messagesTable).insert(row).execute();
}

QCoro::Task<void> SessionRepository::updateStep(QString sessionId, qint64 step, bool completed)
{
    // Step and status go out in one update. Passing false for completed writes "active", so moving
    // back in a finished session opens it again.
    const OrderedJsonObject values =
        OrderedJsonObject()
            .add(u"current_step", step)
            .add(u"status", completed ? QStringLiteral("completed") : QStringLiteral("active"));
    co_await requireClient(m_client)
        .from(sessionsTable)
        .update(values)
        .eq(QStringLiteral("id"), sessionId)
        .execute();
}

QCoro::Task<void> SessionRepository::deleteSession(QString sessionId)
{
    co_await requireClient(m_client)
        .from(sessionsTable)
        .remove()
        .eq(QStringLiteral("id"), sessionId)
        .execute();
}

QCoro::Task<void> SessionRepository::deleteAll()
{
    // Unlike the reads, this request names the owner. The id is fetched first, so a missing
    // sign-in throws before a delete is built.
    const QString uid = userId();
    co_await requireClient(m_client)
        .from(sessionsTable)
        .remove()
        .eq(QStringLiteral("user_id"), uid)
        .execute();
}

} // namespace torv
