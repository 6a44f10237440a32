#pragma once

#include <QString>

namespace torv {

// The events of the authentication stream, in the service's own vocabulary.
enum class AuthEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    // Signed in by a password-recovery link: the user is to choose a new password.
    PasswordRecovery
};
QString authEventName(AuthEvent event); // "INITIAL_SESSION", …

// What an event announced with a new session does to the rest of the client's state.

// A recovery stays pending from its link's sign-in until a new password is set; any other
// sign-in, the sign-out or a lost session ends it.
bool recoveryPendingAfter(AuthEvent event, bool pendingBefore, bool signedIn);
// A failed sign-in link no longer matters once someone signed in or out.
bool endsLinkSignIn(AuthEvent event);

} // namespace torv
