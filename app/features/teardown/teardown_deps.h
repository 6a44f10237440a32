#pragma once

namespace torv {

class AuthClient;
class BackendReachability;
class ChatOutbox;
class OfflineGuideStore;
class PreferencesStore;
class SessionRepository;
class StepOutbox;
class TorvApi;

// What an open teardown uses from the app; the app's holders outlive every page. Built by the
// app's state (state/screen_deps.h), or by a test from its own parts.
struct TeardownDeps {
    TorvApi& api;                  // the coach's answers
    SessionRepository& sessions;   // the coach's conversation
    StepOutbox& steps;             // delivers each step the user reaches
    PreferencesStore& preferences; // hands-free settings
    // Going on without the server (TeardownOfflineKeeper):
    OfflineGuideStore& keptGuides;
    ChatOutbox& chatOutbox;
    BackendReachability& reachability;
    AuthClient& auth; // whose copies: the signed-in user's
};

} // namespace torv
