/*
 * Gives authentication events their text names and decides what an event does to two pieces of
 * client state, a pending password recovery and the progress of a link sign-in.
 */
#include "services/backend/auth_events.h"

namespace torv {

QString authEventName(AuthEvent event)
{
    switch (event) {
    case AuthEvent::InitialSession: return QStringLiteral("INITIAL_SESSION");
    case AuthEvent::SignedIn: return QStringLiteral("SIGNED_IN");
    case AuthEvent::SignedOut: return QStringLiteral("SIGNED_OUT");
    case AuthEvent::TokenRefreshed: return QStringLiteral("TOKEN_REFRESHED");
    case AuthEvent::UserUpdated: return QStringLiteral("USER_UPDATED");
    case AuthEvent::PasswordRecovery: return QStringLiteral("PASSWORD_RECOVERY");
    }
    return {};
}

bool recoveryPendingAfter(AuthEvent event, bool pendingBefore, bool signedIn)
{
    if (event == AuthEvent::PasswordRecovery)
        return true;
    if (event == AuthEvent::SignedIn || event == AuthEvent::SignedOut || !signedIn)
        return false;
    // InitialSession, TokenRefreshed and UserUpdated end here while someone is signed in, so a
    // user update does not by itself clear a pending recovery.
    return pendingBefore;
}

bool endsLinkSignIn(AuthEvent event)
{
    return event == AuthEvent::SignedIn || event == AuthEvent::SignedOut ||
           event == AuthEvent::PasswordRecovery;
}

} // namespace torv
