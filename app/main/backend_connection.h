#pragma once

class QObject;

namespace torv {

class BackendClient;

// The one backend client of the process, owned by `owner`, with the session a previous run
// kept restored. An unreadable stored session starts signed out.
BackendClient& connectBackend(QObject* owner);

// At exit: waits (briefly) until the last change of the session has reached the keychain,
// so a sign-in or refresh just before quitting is not lost.
void flushBackend(BackendClient& client);

} // namespace torv
