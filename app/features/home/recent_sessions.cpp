/*
 * Publishes the recent sessions, following the gate. A gate change or invalidate() runs compute(),
 * which publishes an empty list if the gate is not ready, or else a loading value followed by the
 * outcome of the repository call. A ticket number lets only the newest computation publish its
 * outcome.
 */
#include "features/home/recent_sessions.h"

#include "data/repositories/session_repository.h"
#include "features/gate/gate_controller.h"

#include <QCoro/QCoroTask>

#include <exception>

namespace torv {

RecentSessions::RecentSessions(GateController& gate, SessionRepository& sessions, QObject* parent)
    : QObject(parent)
    , m_gate(&gate)
    , m_sessions(sessions)
{
    connect(&gate, &GateController::changed, this, &RecentSessions::compute);
    compute();
}

void RecentSessions::invalidate() { compute(); }

void RecentSessions::publish(Value value)
{
    if (value == m_value)
        return;
    m_value = std::move(value);
    Q_EMIT changed(m_value);
}

void RecentSessions::compute()
{
    // Taken before the gate check, so a gate that closes also outdates a load still in flight.
    const quint64 ticket = ++m_ticket;
    if (!m_gate || m_gate->state().gate != Gate::Ready) {
        publish({.status = Status::Ready});
        return;
    }
    publish({.status = Status::Loading, .sessions = m_value.sessions});
    // Nothing is captured: parameters live in the coroutine frame, while captures would die with
    // the temporary lambda once the call suspends.
    [](QPointer<RecentSessions> self, SessionRepository repo, quint64 mine) -> QCoro::Task<void> {
        Value next;
        try {
            // Awaited on its own line: GCC 12 corrupts the frame when co_await sits inside
            // a braced initialiser.
            QList<ChatSessionModel> sessions = co_await repo.recent();
            next = {.status = Status::Ready, .sessions = std::move(sessions)};
        } catch (const std::exception& error) {
            next = {.status = Status::Failed, .error = QString::fromUtf8(error.what())};
        } catch (...) {
            next = {.status = Status::Failed, .error = QStringLiteral("unknown error")};
        }
        if (!self || mine != self->m_ticket)
            co_return;
        self->publish(next);
    }(this, m_sessions, ticket);
}

} // namespace torv
