#pragma once

namespace torv {

class AppLinks;
class AuthClient;

// Sign-in links that reach the app go to the auth client, which publishes how they went
// (AuthClient::linkSignIn); other links are left to their own listeners.
void routeAuthLinks(AppLinks& links, AuthClient& auth);

} // namespace torv
