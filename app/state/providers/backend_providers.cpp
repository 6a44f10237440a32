// The holders of the backend side: function client, repositories, gate, recent sessions.
#include "data/repositories/device_repository.h"
#include "data/repositories/profile_repository.h"
#include "data/repositories/session_repository.h"
#include "features/gate/gate_controller.h"
#include "features/home/recent_sessions.h"
#include "features/teardown/step_outbox.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_reachability.h"
#include "services/torv_api.h"
#include "state/app_state.h"

namespace torv {

TorvApi& AppState::api()
{
    return lazy(m_api, [this] { return std::make_shared<TorvApi>(backend()); });
}

BackendReachability& AppState::reachability()
{
    // Watches through the transport and settings of the same backend client that the API and the
    // repositories are built on.
    return lazy(m_reachability, [this] {
        return std::make_shared<BackendReachability>(backend().transport(), backend().settings());
    });
}

ProfileRepository& AppState::profileRepo()
{
    return lazy(m_profileRepo, [this] { return std::make_shared<ProfileRepository>(backend()); });
}

DeviceRepository& AppState::deviceRepo()
{
    return lazy(m_deviceRepo, [this] { return std::make_shared<DeviceRepository>(backend()); });
}

SessionRepository& AppState::sessionRepo()
{
    return lazy(m_sessionRepo, [this] { return std::make_shared<SessionRepository>(backend()); });
}

GateController& AppState::gate()
{
    // Making the gate also makes the profile repository, so the first call here can create more
    // than one holder.
    return lazy(m_gate, [this] {
        return std::make_shared<GateController>(backend().auth(), profileRepo());
    });
}

// The slot is weak, so the caller has to keep the returned pointer: dropping the last one destroys
// the list, even though the container handed it out.
std::shared_ptr<RecentSessions> AppState::recentSessions()
{
    return holders::whileWatched(m_recentSessions, [this] {
        return std::make_shared<RecentSessions>(gate(), sessionRepo());
    });
}

void AppState::invalidateRecentSessions()
{
    // With nobody watching there is nothing to refresh, and no list is made just for that. The
    // locked pointer also keeps the list alive during the call.
    if (auto alive = m_recentSessions.lock())
        alive->invalidate();
}

StepOutbox& AppState::stepOutbox()
{
    return lazy(m_stepOutbox, [this] {
        // The lambdas below capture the outbox as a raw pointer, because a shared one stored in a
        // connection would keep the outbox alive. Naming the outbox as context object ends those
        // connections when it is destroyed.
        auto outbox = std::make_shared<StepOutbox>(sessionRepo(), backend().auth(), preferences());
        // Once signed in and reachable, what is still unsaved goes out; every step that lands
        // refreshes the recent list that shows it.
        connect(&gate(), &GateController::changed, outbox.get(),
                [box = outbox.get()](const GateState& state) {
                    if (state.gate == Gate::Ready)
                        box->resumePending();
                });
        // The connection reports later changes only. If the gate was already Ready before the
        // outbox existed, this check is what sends the pending steps.
        if (gate().state().gate == Gate::Ready)
            outbox->resumePending();
        // Goes through the weak slot, so a step delivered while no recent list is on screen costs
        // nothing.
        connect(outbox.get(), &StepOutbox::delivered, this, [this] { invalidateRecentSessions(); });
        // The server is back: nothing waits for its next retry.
        connect(&reachability(), &BackendReachability::changed, outbox.get(),
                [box = outbox.get()](bool online) {
                    if (online)
                        box->retryNow();
                });
        return outbox;
    });
}

} // namespace torv
