/*
 * Turns the auth client's session and the profile read into one GateState and announces it through
 * changed(). evaluate() awaits nothing until it needs the profile, so a missing session or a
 * pending recovery is published at once. Runs may overlap during the read, and m_ticket decides
 * which of them may still call setState() afterwards.
 */
#include "features/gate/gate_controller.h"

#include "data/repositories/profile_repository.h"
#include "services/backend/auth_client.h"

namespace torv {

GateController::GateController(AuthClient& auth, ProfileRepository& profiles, QObject* parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_profiles(profiles)
{
    m_subscription =
        connect(&auth, &AuthClient::authStateChanged, this, [this](AuthEvent) { evaluate(); });
    evaluate();
}

GateController::~GateController() { disconnect(m_subscription); }

void GateController::setState(GateState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT changed(m_state);
}

QCoro::Task<void> GateController::evaluate()
{
    QPointer<GateController> self(this);
    // Taken before the session check, so a sign-out also outdates a read in progress: a run
    // holding 5 finds 6 when its profile arrives and publishes nothing.
    const quint64 ticket = ++m_ticket;
    if (!m_auth || !m_auth->currentSession()) {
        setState({.gate = Gate::SignedOut});
        co_return;
    }
    if (m_auth->passwordRecoveryPending()) {
        setState({.gate = Gate::ChoosingPassword});
        co_return;
    }
    std::optional<GateState> next;
    try {
        const std::optional<Profile> profile = co_await m_profiles.fetch();
        next = GateState{.gate = Gate::Ready, .profile = profile};
    } catch (...) {
        next = GateState{.gate = Gate::Offline};
    }
    if (!self || ticket != m_ticket)
        co_return; // a newer evaluation (or a sign-out) decides
    setState(*next);
}

QCoro::Task<void> GateController::signOut()
{
    QPointer<GateController> self(this);
    if (!m_auth)
        co_return;
    co_await m_auth->signOut();
    if (!self)
        co_return;
    // Outdates evaluations still reading a profile, which could otherwise publish Ready after
    // SignedOut.
    ++m_ticket;
    setState({.gate = Gate::SignedOut});
}

} // namespace torv
