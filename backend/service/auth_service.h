#pragma once
#include "domain/redirect_url.h"
#include "repo/request_count_repository.h"
#include "repo/user_repository.h"
#include "service/auth_requests.h"
#include "service/caller.h"
#include "service/login_throttle.h"
#include "service/mail_transport.h"
#include "util/jwt.h"
#include "util/password_hasher.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace torv::backend {

struct AuthSettings {
    bool requireEmailConfirmation = false;
    int jwtExpirySeconds = 3600;
    int refreshReuseSeconds = 10;
    std::string issuer;  // also the base of the links in mails
    std::string siteUrl; // where a link lands whose redirect_to is not allowed
    // Patterns redirect_to must match (RedirectPattern); ones that are no pattern are skipped.
    std::vector<std::string> redirectAllow;
    // Sign-ups, and mails asked for (recovery, change of address), one client may make per hour;
    // 0: no cap.
    int requestsPerClientPerHour = 30;
};

// The user a valid access token names, and the session it belongs to.
struct SignedInUser {
    UserRecord user;
    std::string sessionId;
};

// A session as issued: what a sign-in, a refresh and a redeemed code answer.
struct IssuedSession {
    std::string accessToken;
    int expiresIn = 0;          // seconds
    std::int64_t expiresAt = 0; // Unix seconds
    std::string refreshToken;
    UserRecord user;
    // Signed in with a password shorter than the rules now ask for: the answer says so.
    bool weakPassword = false;
};

// A user as answered. A decoy answers a sign-up of an address that is already confirmed: it looks
// like a fresh, unconfirmed sign-up with no role and no identities, so the answer tells nothing.
struct AnsweredUser {
    UserRecord user;
    bool decoy = false;
};

// A sign-up answers a session at once, or the user when the address must be confirmed first.
using SignUpResult = std::variant<IssuedSession, AnsweredUser>;

// Accounts and sessions with the hosted auth service's rules and texts; http/auth_responses.h
// writes the answers. Requests arrive read and checked (service/auth_requests.h); refusals throw
// DomainError.
class AuthService {
public:
    // mail: where links go (nullptr: no mail; with confirmation required, addresses are then
    // confirmed by the local admin route).
    AuthService(UserRepository& users, RequestCountRepository& counts, const JwtCodec& jwt,
                const PasswordHasher& hasher, SignInThrottle& throttle, AuthSettings settings,
                MailTransport* mail = nullptr);

    // redirectTo: where the confirmation link should land (kept only when allowed). client: the
    // caller's address, which the sign-up cap counts.
    SignUpResult signUp(const SignUpRequest& request, const std::string& redirectTo = {},
                        const std::string& client = {});
    // POST /recover: a one-time link by mail that signs the owner in (code flow) to choose a new
    // password. The answer never tells whether the address has an account.
    void recover(const RecoverRequest& request, const std::string& redirectTo,
                 const std::string& client);
    // The owner of a bearer token whose session still exists; refuses any other.
    SignedInUser signedIn(const std::string& bearer);
    // PUT /user: password, address (confirmed by a link to the new address) and metadata.
    UserRecord updateUser(SignedInUser user, const UserUpdateRequest& request,
                          const std::string& redirectTo, const std::string& client);
    // client: the caller's address, the key of the lock-out budget (see SignInThrottle).
    IssuedSession signInWithPassword(const PasswordGrant& grant, const std::string& client);
    IssuedSession refresh(const RefreshGrant& grant);
    void logout(const std::string& bearer, LogoutScope scope);
    UserRecord currentUser(const std::string& bearer);
    bool confirmEmail(const std::string& email);
    // A followed confirmation link: the Location of the 303 answer (the code, or the error in the
    // query and fragment).
    std::string verifyLinkLocation(const VerifyLinkRequest& link);
    // grant_type=pkce: the link's code and the verifier of the sign-up's challenge.
    IssuedSession exchangeAuthCode(const PkceGrant& grant);
    // The candidate when the allow-list (or the site itself) admits it, else the site URL.
    std::string allowedRedirect(const std::string& candidate) const;

    static constexpr std::int64_t kMailIntervalSeconds = 60;

private:
    IssuedSession issueSession(const UserRecord& user, const std::string& sessionId,
                               const std::string& refreshToken,
                               const std::string& method = "password");
    // Starts (or, for a pending sign-up, renews) the flow of a mailed link and sends it to
    // `to`.
    void sendLink(const UserRecord& user, FlowType type, const std::string& to,
                  const PkceChallenge& pkce, const std::string& redirectTo);
    // One mail per address per interval; the refusal (MailTooSoon) names the seconds left.
    void takeAddressMailSlot(const std::string& email);
    // The per-client cap of the kind's requests.
    void takeClientBudget(const char* kind, const std::string& client);
    bool redirectAdmitted(const std::string& candidate) const;
    // Refresh tokens are derived from a stored seed with a server key: the database alone (digest
    // and seed) does not give the token away.
    std::string refreshTokenFor(const std::string& seed) const;
    StoredRefreshToken newRefreshToken() const;

    UserRepository& users_;
    RequestCountRepository& counts_;
    const JwtCodec& jwt_;
    const PasswordHasher& hasher_;
    SignInThrottle& throttle_;
    AuthSettings settings_;
    std::string refreshKey_;
    MailTransport* mail_;
    std::optional<RedirectUrl> site_;
    std::vector<RedirectPattern> allowed_;
};

} // namespace torv::backend
