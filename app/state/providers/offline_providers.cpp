// The holders that let an opened guide go on without the server: the kept copies and the
// coach chat's outbox.
#include "data/offline/offline_guide_store.h"
#include "features/gate/gate_controller.h"
#include "features/teardown/chat_outbox.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_reachability.h"
#include "state/app_state.h"

namespace torv {

OfflineGuideStore& AppState::offlineGuides()
{
    return lazy(m_offlineGuides, [this] {
        return std::make_shared<OfflineGuideStore>(m_env.offlineGuidesDir.isEmpty()
                                                       ? OfflineGuideStore::defaultDir()
                                                       : m_env.offlineGuidesDir);
    });
}

ChatOutbox& AppState::chatOutbox()
{
    return lazy(m_chatOutbox, [this] {
        auto outbox =
            std::make_shared<ChatOutbox>(sessionRepo(), api(), backend().auth(), preferences());
        // What an earlier run left unsent goes out once its user is signed in; what waits
        // goes out as soon as the server answers again.
        connect(&gate(), &GateController::changed, outbox.get(),
                [box = outbox.get()](const GateState& state) {
                    if (state.gate == Gate::Ready)
                        box->resumePending();
                });
        if (gate().state().gate == Gate::Ready)
            outbox->resumePending();
        connect(&reachability(), &BackendReachability::changed, outbox.get(),
                [box = outbox.get()](bool online) {
                    if (online)
                        box->retryNow();
                });
        return outbox;
    });
}

} // namespace torv
