#pragma once

class QObject;

namespace torv {

class BackendClient;
class PreferencesStore;

// Step 5 of the start: the one backend client of the process, with a session a previous
// run kept restored. Until the client exists this yields none, and the root is built
// without one.
struct BackendConnection {
    BackendClient* client = nullptr; // owned by `owner`
};

BackendConnection connectBackend(PreferencesStore& preferences, QObject* owner);

// At exit: waits (briefly) until the last change of the session has reached the keychain,
// so a sign-in or refresh just before quitting is not lost.
void flushBackend(const BackendConnection& connection);

} // namespace torv
