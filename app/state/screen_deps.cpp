#include "state/screen_deps.h"

#include "services/backend/backend_client.h"
#include "state/app_state.h"

namespace torv {

ShellDeps shellDeps(AppState& state)
{
    return {.gate = state.gate(), .auth = state.backend().auth(), .home = [&state] {
                return homeDeps(state);
            }};
}

HomeDeps homeDeps(AppState& state)
{
    // In the order the home screen has always made them: the recent list (with the gate and
    // the sessions), the search's repository, the badge's reachability.
    std::shared_ptr<RecentSessions> recent = state.recentSessions();
    DeviceRepository& devices = state.deviceRepo();
    BackendReachability& reachability = state.reachability();
    return {.recent = std::move(recent),
            .devices = devices,
            .reachability = reachability,
            .opener = guideOpenerDeps(state)};
}

GuideOpenerDeps guideOpenerDeps(AppState& state)
{
    return {.holder = &state,
            .devices = state.deviceRepo(),
            .sessions = state.sessionRepo(),
            .api = state.api(),
            .keptGuides = state.offlineGuides(),
            .auth = state.backend().auth(),
            .teardown = [&state] { return teardownDeps(state); },
            .invalidateRecentSessions = [&state] { state.invalidateRecentSessions(); }};
}

TeardownDeps teardownDeps(AppState& state)
{
    // In the order the teardown page has always made them: its step writer's outbox first.
    StepOutbox& steps = state.stepOutbox();
    TorvApi& api = state.api();
    SessionRepository& sessions = state.sessionRepo();
    OfflineGuideStore& keptGuides = state.offlineGuides();
    ChatOutbox& chatOutbox = state.chatOutbox();
    return {.api = api,
            .sessions = sessions,
            .steps = steps,
            .preferences = state.preferences(),
            .keptGuides = keptGuides,
            .chatOutbox = chatOutbox,
            .reachability = state.reachability(),
            .auth = state.backend().auth()};
}

} // namespace torv
