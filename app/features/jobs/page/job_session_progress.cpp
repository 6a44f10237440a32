/*
 * Holds the last read state of guide sessions in memory, so a caller gets an answer without
 * waiting for the server. A refresh reads the sessions in a coroutine and hands the result to
 * take, which replaces the entries asked for and leaves the others alone. Success and failure both
 * end in changed, as long as the object still lives. A delivery from the outbox starts a refresh
 * for a session already held.
 */
#include "features/jobs/page/job_session_progress.h"

#include "data/repositories/session_repository.h"
#include "features/teardown/step_outbox.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace torv {

JobSessionProgress::JobSessionProgress(SessionRepository& sessions, StepOutbox* outbox,
                                       QObject* parent)
    : QObject(parent)
    , m_sessions(sessions)
{
    if (outbox) {
        connect(outbox, &StepOutbox::delivered, this, [this](const QString& sessionId) {
            if (m_known.contains(sessionId))
                refresh({sessionId});
        });
    }
}

std::optional<ChatSessionModel> JobSessionProgress::session(const QString& sessionId) const
{
    const auto found = m_known.constFind(sessionId);
    if (found == m_known.constEnd())
        return std::nullopt;
    return *found;
}

void JobSessionProgress::refresh(const QStringList& sessionIds)
{
    QStringList ids;
    for (const QString& id : sessionIds)
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    if (ids.isEmpty())
        return;
    // The lambda captures nothing, since its closure is gone once the coroutine suspends. What is
    // needed after the await is passed as parameters, which the coroutine keeps. The repository is
    // a plain reference and must outlive the read.
    [](QPointer<JobSessionProgress> self, SessionRepository& sessions,
       QStringList asked) -> QCoro::Task<void> {
        std::optional<QList<ChatSessionModel>> found;
        try {
            found = co_await sessions.sessions(asked);
        } catch (...) {
            // Out of reach: what was known stays, marked as possibly old.
        }
        if (!self)
            co_return;
        if (!found) {
            self->m_failed = true;
            Q_EMIT self->changed();
            co_return;
        }
        self->take(asked, *found);
    }(this, m_sessions, ids);
}

void JobSessionProgress::take(const QStringList& asked, const QList<ChatSessionModel>& found)
{
    m_failed = false;
    // An id asked for that did not come back is a session since deleted.
    for (const QString& id : asked)
        m_known.remove(id);
    for (const ChatSessionModel& session : found)
        m_known.insert(session.id, session);
    Q_EMIT changed();
}

QString JobSessionProgress::textFor(const std::optional<ChatSessionModel>& session)
{
    if (!session)
        return QStringLiteral("Opened");
    if (session->status == QLatin1String("completed"))
        return QStringLiteral("Finished");
    // A step or a total of zero or less counts as not begun: 0 of 12 gives "Not started", 3 of 12
    // gives "Step 3 of 12".
    if (session->currentStep <= 0 || session->totalSteps <= 0)
        return QStringLiteral("Not started");
    return QStringLiteral("Step %1 of %2").arg(session->currentStep).arg(session->totalSteps);
}

} // namespace torv
