/*
 * Signs people up and in, keeps their sessions and access tokens, and mails the links that confirm
 * a sign-up, recover a password or change an address. A link travels from sendLink, which stores a
 * hashed token with a PKCE challenge, through verifyLinkLocation, which trades the token for a
 * short-lived code, to exchangeAuthCode, which trades code and verifier for a session. Sign-ins
 * create a session row first and then call issueSession, which only builds the answer. Bearer
 * requests come in through signedIn, which wants both the user and the session still stored.
 * Request counters are charged before mail goes out, and refusals are thrown as DomainError.
 */
#include "service/auth_service.h"

#include "db/database.h"
#include "domain/domain_error.h"
#include "domain/url_query.h"
#include "util/base64url.h"
#include "util/crypto.h"
#include "util/text.h"
#include "util/time_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace torv::backend {

namespace {

using Kind = DomainError::Kind;

constexpr size_t kRefreshTokenLength = 32;
constexpr size_t kRefreshSeedBytes = 16;
// Applies to links of all three types. It is passed on as a cut-off time: at now = 100000 the
// cut-off is 100000 - 86400 = 13600.
constexpr std::int64_t kConfirmationLinkSeconds = 24 * 3600;
constexpr std::int64_t kClientWindowMs = 3600 * 1000;
constexpr std::int64_t kAuthCodeSeconds = 5 * 60;
// sendLink writes this prefix and verifyLinkLocation tests for it, so changing it turns links
// already mailed into invalid ones.
constexpr const char* kLinkPrefix = "pkce_";

// For "s256" the verifier is hashed and base64url-encoded before it is compared with the stored
// challenge; for "plain" the two are compared directly. Method names must be in lower case, and
// any other method matches nothing. The comparison takes constant time so that its duration does
// not show how much of a guess was right.
bool pkceVerifierMatches(const std::string& method, const std::string& challenge,
                         const std::string& verifier)
{
    if (method == "s256")
        return constantTimeEquals(base64UrlEncode(sha256Raw(verifier)), challenge);
    return method == "plain" && constantTimeEquals(verifier, challenge);
}

// Wall-clock milliseconds, the unit of the request counters. Token and link lifetimes use
// nowUnixSeconds instead, so the two must not be mixed.
std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The mail of each link type, in the hosted service's default wording.
OutgoingMail linkMail(FlowType type, const UserRecord& user, const std::string& to,
                      const std::string& link)
{
    // The sign-up case leaves the switch and shares the return below, which gives the function a
    // result on every path.
    switch (type) {
    case FlowType::Recovery:
        return {to, "Reset Your Password",
                "Reset Password\n\nFollow this link to reset the password for your user:\n\n" +
                    link + "\n"};
    case FlowType::EmailChange:
        // This mail goes to the new address, while user.email still holds the old one because the
        // change has not been applied yet.
        return {to, "Confirm Email Change",
                "Confirm Change of Email\n\nFollow this link to confirm the update of your email "
                "from " +
                    user.email + " to " + to + ":\n\n" + link + "\n"};
    case FlowType::Signup: break;
    }
    return {to, "Confirm Your Signup",
            "Confirm your signup\n\nFollow this link to confirm your user:\n\n" + link + "\n"};
}

// Supplies the method that exchangeAuthCode puts in the token's "amr" claim, so a session opened
// by a link can be told from one opened with a password.
const char* amrMethod(FlowType type)
{
    switch (type) {
    case FlowType::Recovery: return "recovery";
    case FlowType::EmailChange: return "email_change";
    case FlowType::Signup: break;
    }
    return "email/signup";
}

} // namespace

// Members are initialised in the order the class declares them, and settings has been moved from
// by the time site_ is built; site_ therefore reads settings_, which must stay declared before it.
AuthService::AuthService(UserRepository& users, RequestCountRepository& counts, const JwtCodec& jwt,
                         const PasswordHasher& hasher, SignInThrottle& throttle,
                         AuthSettings settings, MailTransport* mail)
    : users_(users)
    , counts_(counts)
    , jwt_(jwt)
    , hasher_(hasher)
    , throttle_(throttle)
    , settings_(std::move(settings))
    , refreshKey_(jwt.deriveKey("refresh tokens"))
    , mail_(mail)
    , site_(RedirectUrl::parse(settings_.siteUrl))
{
    for (const auto& text : settings_.redirectAllow) {
        if (auto pattern = RedirectPattern::parse(text))
            allowed_.push_back(std::move(*pattern));
    }
    // The site's own pages are admitted without being listed. When siteUrl does not parse, only
    // the configured patterns count.
    if (site_)
        allowed_.push_back(RedirectPattern::under(*site_));
}

// The request is counted first and judged afterwards, so a refused request is counted too. The
// first one in a 60-second window passes; the next ones are told how long to wait.
void AuthService::takeAddressMailSlot(const std::string& email)
{
    constexpr std::int64_t windowMs = kMailIntervalSeconds * 1000;
    const auto now = nowMillis();
    const auto count = counts_.add("address_mail", email, now, windowMs);
    if (count.inWindow <= 1)
        return;
    // Rounds up to whole seconds, so nobody is told to come back too early: with 59500 ms left,
    // (59500 + 999) / 1000 gives 60. The lower limit of 1 avoids announcing "0 seconds" when the
    // window ends at this very moment.
    const auto left =
        std::max<std::int64_t>(1, (count.windowStartMs + windowMs - now + 999) / 1000);
    throw DomainError(Kind::MailTooSoon, "For security purposes, you can only request this after " +
                                             std::to_string(left) + " seconds.");
}

// Each kind has a budget of its own. Sign-ups use "signup", while recovery and change of address
// share "mail".
void AuthService::takeClientBudget(const char* kind, const std::string& client)
{
    // Without a cap nothing is counted at all.
    if (settings_.requestsPerClientPerHour <= 0)
        return;
    const auto count = counts_.add(kind, client, nowMillis(), kClientWindowMs);
    // The cap itself is still allowed: with 30 per hour, the 30th request passes and the 31st is
    // refused.
    if (count.inWindow > settings_.requestsPerClientPerHour)
        throw DomainError(Kind::RateLimited, "Request rate limit reached");
}

// The same seed and key give the same token each time. Callers rely on this: the token handed out
// is computed anew from the seed and must match the hash that newRefreshToken stored, so key,
// alphabet and length have to change together with the stored rows.
std::string AuthService::refreshTokenFor(const std::string& seed) const
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string mac = hmacSha256(refreshKey_, seed);
    std::string token(kRefreshTokenLength, '\0');
    // The cast matters where char is signed: byte 200 gives 200 % 36 = 20, the letter 'u', but
    // read as -56 it would give a negative index. The 36 leaves out the array's closing null
    // character.
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = kAlphabet[static_cast<unsigned char>(mac[i % mac.size()]) % 36];
    return token;
}

// Returns what the database keeps, the seed and the hash, but not the token. Callers get the token
// by passing the seed to refreshTokenFor.
StoredRefreshToken AuthService::newRefreshToken() const
{
    StoredRefreshToken stored;
    stored.seed = randomHex(kRefreshSeedBytes);
    stored.hash = sha256Hex(refreshTokenFor(stored.seed));
    return stored;
}

// Writes nothing to the database: the caller must already have created or rotated the session that
// sessionId names, or signedIn will refuse the token. The expiry in the answer and in the token
// come from the same clock reading; issued at 1000 with the default 3600 seconds, both say 4600.
IssuedSession AuthService::issueSession(const UserRecord& user, const std::string& sessionId,
                                        const std::string& refreshToken, const std::string& method)
{
    const auto iat = nowUnixSeconds();
    const auto exp = iat + settings_.jwtExpirySeconds;
    nlohmann::ordered_json claims;
    claims["iss"] = settings_.issuer;
    claims["sub"] = user.id;
    claims["aud"] = "authenticated";
    claims["exp"] = exp;
    claims["iat"] = iat;
    claims["email"] = user.email;
    claims["phone"] = "";
    claims["app_metadata"] = {{"provider", "email"}, {"providers", {"email"}}};
    // Left empty in the token; the stored metadata travels in session.user instead.
    claims["user_metadata"] = nlohmann::json::object();
    claims["role"] = "authenticated";
    claims["aal"] = "aal1";
    claims["amr"] = nlohmann::json::array({{{"method", method}, {"timestamp", iat}}});
    // signedIn looks this id up on later requests, which is what lets a logout end a token before
    // it expires.
    claims["session_id"] = sessionId;
    claims["is_anonymous"] = false;
    IssuedSession session;
    // Converting to plain json sorts the keys by name, so the order in which the claims are set
    // above does not reach the token.
    session.accessToken = jwt_.sign(nlohmann::json(claims));
    session.expiresIn = settings_.jwtExpirySeconds;
    session.expiresAt = exp;
    session.refreshToken = refreshToken;
    session.user = user;
    return session;
}

// Gives a session at once when no confirmation is required, otherwise a user without a session.
// The counters come before the lookup, so known and unknown addresses meet the same limits.
SignUpResult AuthService::signUp(const SignUpRequest& request, const std::string& redirectTo,
                                 const std::string& client)
{
    const std::string& email = request.email;
    const std::string& metadataText = request.metadataText;

    takeClientBudget("signup", client);
    // Every sign-up of an address counts, whatever the address's state, so the answer tells no
    // more than a fresh sign-up's would.
    if (settings_.requireEmailConfirmation)
        takeAddressMailSlot(email);

    if (auto existing = users_.findByEmail(email)) {
        if (!settings_.requireEmailConfirmation) {
            throw DomainError(Kind::AlreadyRegistered, "User already registered");
        }
        if (!existing->emailConfirmedAt) {
            // The mail goes again, for the flow the first sign-up started: a second sign-up
            // (anyone's) changes neither its challenge nor where its link lands.
            sendLink(*existing, FlowType::Signup, existing->email, request.pkce, redirectTo);
            // The answer is the record already stored; the password and metadata of this repeated
            // request are not saved.
            return AnsweredUser{*existing};
        }
        // A confirmed address is not revealed: the answer looks like a fresh, unconfirmed sign-up.
        UserRecord decoy = *existing;
        // The decoy exists only in the answer and is never stored. It gets a new id and new times
        // and loses the marks of a used account, since any of these would show that the address is
        // registered.
        decoy.id = uuidV4();
        decoy.createdAt = decoy.updatedAt = nowIsoTimestamp();
        decoy.lastSignInAt.reset();
        decoy.emailConfirmedAt.reset();
        decoy.newEmail.reset();
        decoy.recoverySentAt.reset();
        // Echoes the metadata just sent, as a real new sign-up does; the stored metadata would
        // give the account away.
        decoy.userMetadata = metadataText;
        return AnsweredUser{std::move(decoy), true};
    }

    UserRecord user;
    user.id = uuidV4();
    user.email = email;
    user.passwordHash = hasher_.hash(request.password);
    user.createdAt = user.updatedAt = nowIsoTimestamp();
    user.userMetadata = metadataText;
    if (settings_.requireEmailConfirmation) {
        user.confirmationSentAt = user.createdAt;
    } else {
        // With no confirmation step the address counts as confirmed from the start, and the
        // session opened below makes this the first sign-in as well.
        user.emailConfirmedAt = user.createdAt;
        user.lastSignInAt = user.createdAt;
    }
    // Two sign-ups of one address can both find it free above; the database's unique constraint
    // then stops the second, which is handled here like an address found earlier. Other database
    // errors pass through.
    try {
        users_.createUserWithProfile(user);
    } catch (const DbError& e) {
        if (!e.isUniqueViolation())
            throw;
        if (!settings_.requireEmailConfirmation)
            throw DomainError(Kind::AlreadyRegistered, "User already registered");
        // The row may have vanished again since the insert failed; the original database error is
        // then rethrown.
        auto again = users_.findByEmail(email);
        if (!again)
            throw;
        return AnsweredUser{std::move(*again)};
    }
    // The account is stored before the mail is sent. If sending fails, the caller gets the error
    // but the account stays, and a later sign-up takes the unconfirmed branch above and tries the
    // mail again.
    if (settings_.requireEmailConfirmation) {
        sendLink(user, FlowType::Signup, user.email, request.pkce, redirectTo);
        return AnsweredUser{std::move(user)};
    }
    const auto first = newRefreshToken();
    const std::string sessionId = users_.createSession(user.id, first);
    return issueSession(user, sessionId, refreshTokenFor(first.seed));
}

void AuthService::recover(const RecoverRequest& request, const std::string& redirectTo,
                          const std::string& client)
{
    const std::string& email = request.email;
    // Checked before the counters, so a server without mail uses up nobody's budget.
    if (mail_ == nullptr)
        throw DomainError(Kind::MailNotSent, "Error sending recovery email");
    takeClientBudget("mail", client);
    // Counted for unknown addresses too: the answer is the same for both.
    takeAddressMailSlot(email);
    const auto user = users_.findByEmail(email);
    // Returns without an error, since a refusal would show that the address has no account.
    if (!user)
        return;
    sendLink(*user, FlowType::Recovery, user->email, request.pkce, redirectTo);
}

// Works on its own copy of the user. The checks run in a fixed order, password, then address, then
// challenge, then mail limits, and that order decides which refusal a request with several faults
// receives.
UserRecord AuthService::updateUser(SignedInUser verified, const UserUpdateRequest& request,
                                   const std::string& redirectTo, const std::string& client)
{
    auto& user = verified.user;
    // Everything is checked before anything changes, so a refused field changes nothing.
    const auto& metadata = request.metadata;
    const auto& password = request.password;
    if (password && hasher_.verify(user.passwordHash, *password)) {
        throw DomainError(Kind::SamePassword,
                          "New password should be different from the old password.");
    }
    std::optional<std::string> newEmail;
    // get() throws here if reading the address was refused, hence after the password check. An
    // empty address, or the current one, means no change.
    if (const auto& email = request.email.get(); !email.empty() && email != user.email)
        newEmail = email;
    const PkceChallenge* pkce = nullptr;
    if (newEmail) {
        // An early answer only: the address can still be taken before the change is applied, so
        // the later steps handle that case again.
        if (users_.findByEmail(*newEmail)) {
            throw DomainError(Kind::AddressTaken,
                              "A user with this email address has already been registered");
        }
        // Read only when the address really changes, so a malformed challenge does not spoil other
        // updates.
        pkce = &request.pkce.get();
        // sendLink quietly does nothing when it has no challenge, so the gap has to be reported
        // here.
        if (mail_ != nullptr && pkce->challenge.empty()) {
            throw DomainError(Kind::InvalidInput,
                              "PKCE flow requires code_challenge_method and code_challenge");
        }
        // Confirmation is required but no link can be sent, so the change could never be
        // completed.
        if (mail_ == nullptr && settings_.requireEmailConfirmation)
            throw DomainError(Kind::MailNotSent, "Error sending email change email");
        // The mail limits too, before anything changes.
        if (mail_ != nullptr) {
            // Charged after the address checks, so a request refused by them costs no mail slot.
            takeClientBudget("mail", client);
            takeAddressMailSlot(*newEmail);
        }
    }
    std::optional<std::string> metadataText;
    // Merges top-level keys only: {"a":1,"b":2} updated with {"b":null,"c":3} becomes
    // {"a":1,"c":3}, while a nested object is replaced whole.
    if (metadata) {
        auto merged = metadataObject(user.userMetadata);
        for (const auto& [key, value] : metadata->items()) {
            if (value.is_null())
                merged.erase(key);
            else
                merged[key] = value;
        }
        // Built before the first write, so an exception here leaves the account untouched.
        metadataText = checkedMetadataText(merged);
    }

    const auto at = nowIsoTimestamp();
    if (metadataText) {
        users_.updateMetadata(user.id, *metadataText, at);
        user.userMetadata = *metadataText;
        user.updatedAt = at;
    }
    if (password) {
        // The session that made the request is passed as the one to keep, so the caller stays
        // signed in.
        users_.updatePassword(user.id, hasher_.hash(*password), at);
        // Whoever else holds a session (a guesser who got in, a lost device) is signed out.
        users_.deleteUserSessions(user.id, verified.sessionId);
        user.updatedAt = at;
    }
    if (newEmail) {
        if (mail_ == nullptr) {
            // No mail and no confirmation asked for: the address changes at once.
            users_.setPendingEmail(user.id, *newEmail, at);
            // A false result is reported as an address taken since the check above.
            if (!users_.applyPendingEmail(user.id, at)) {
                throw DomainError(Kind::AddressTaken,
                                  "A user with this email address has already been registered");
            }
        } else {
            users_.setPendingEmail(user.id, *newEmail, at);
            // The new address stays pending until the link is followed; user.email keeps the old
            // one, which the mail quotes.
            sendLink(user, FlowType::EmailChange, *newEmail, *pkce, redirectTo);
        }
    }
    // Read again so the answer shows what is stored. If the row has gone meanwhile, the local
    // copy, updated along the way, is returned.
    auto stored = users_.findById(user.id);
    return stored ? std::move(*stored) : user;
}

IssuedSession AuthService::signInWithPassword(const PasswordGrant& grant, const std::string& client)
{
    const std::string& email = grant.email;
    const std::string& password = grant.password;

    // Asked before any lookup or hashing, so a locked-out caller costs little work.
    if (!throttle_.allowed(email, client)) {
        throw DomainError(Kind::RateLimited, "Request rate limit reached");
    }
    const auto user = users_.findByEmail(email);
    if (!user) {
        // Spends about the time of a real password check, and the error is the same as for a wrong
        // password, so neither shows whether the address exists.
        hasher_.burnEquivalentWork(password);
        throttle_.recordFailure(email, client);
        throw DomainError(Kind::InvalidCredentials, "Invalid login credentials");
    }
    if (!hasher_.verify(user->passwordHash, password)) {
        throttle_.recordFailure(email, client);
        throw DomainError(Kind::InvalidCredentials, "Invalid login credentials");
    }
    // Comes after the password check, so only someone who knows the password learns that the
    // address is unconfirmed. The throttle records neither a failure nor a success in this case.
    if (!user->emailConfirmedAt)
        throw DomainError(Kind::EmailNotConfirmed, "Email not confirmed");
    throttle_.recordSuccess(email, client);

    UserRecord signedIn = *user;
    // Set on the copy as well, so the answer carries this sign-in's time and not the previous one.
    signedIn.lastSignInAt = nowIsoTimestamp();
    users_.markSignedIn(user->id, *signedIn.lastSignInAt);
    const auto first = newRefreshToken();
    const std::string sessionId = users_.createSession(user->id, first);
    auto session = issueSession(signedIn, sessionId, refreshTokenFor(first.seed));
    session.weakPassword = password.size() < static_cast<size_t>(kMinPasswordLength);
    return session;
}

IssuedSession AuthService::refresh(const RefreshGrant& grant)
{
    const std::string& token = grant.refreshToken;
    // Offers a new token along with the hash of the old one and leaves the decision to the
    // repository, including how a repeated use within refreshReuseSeconds is treated.
    const auto outcome = users_.rotateRefreshToken(sha256Hex(token), newRefreshToken(),
                                                   nowUnixSeconds(), settings_.refreshReuseSeconds);
    switch (outcome.kind) {
    case RefreshOutcome::Kind::NotFound:
        throw DomainError(Kind::RefreshTokenNotFound,
                          "Invalid Refresh Token: Refresh Token Not Found");
    case RefreshOutcome::Kind::AlreadyUsed:
        throw DomainError(Kind::RefreshTokenReused, "Invalid Refresh Token: Already Used");
    case RefreshOutcome::Kind::Rotated: break;
    }
    // Loaded afresh so the new access token carries the current address.
    const auto user = users_.findById(outcome.userId);
    if (!user)
        throw DomainError(Kind::RefreshTokenNotFound,
                          "Invalid Refresh Token: Refresh Token Not Found");
    // Built from the seed in the outcome, not from the one offered above, because the repository
    // decides which token follows.
    return issueSession(*user, outcome.sessionId, refreshTokenFor(outcome.seed));
}

// A good signature is not enough: the user and the session must still exist, so a token stops
// working once its session is deleted, even before it expires.
SignedInUser AuthService::signedIn(const std::string& bearer)
{
    if (bearer.empty())
        throw DomainError(Kind::NoToken, "This endpoint requires a valid Bearer token");
    const auto check = jwt_.verify(bearer, nowUnixSeconds());
    if (!check.valid()) {
        throw DomainError(Kind::BadToken,
                          "invalid JWT: unable to parse or verify signature, " + check.reason);
    }
    const auto& claims = check.claims;
    if (!claims.contains("sub") || !claims["sub"].is_string() ||
        claims["sub"].get<std::string>().empty()) {
        throw DomainError(Kind::BadToken, "invalid claim: missing sub claim");
    }
    auto user = users_.findById(claims["sub"].get<std::string>());
    if (!user)
        throw DomainError(Kind::TokenUserGone, "User from sub claim in JWT does not exist");
    std::string sessionId;
    if (claims.contains("session_id") && claims["session_id"].is_string()) {
        sessionId = claims["session_id"].get<std::string>();
    }
    // A missing session_id, or one that is not a string, leaves sessionId empty and gets the same
    // refusal as a deleted session.
    if (sessionId.empty() || !users_.sessionExists(sessionId)) {
        throw DomainError(Kind::SessionGone, "Session from session_id claim in JWT does not exist");
    }
    return {std::move(*user), sessionId};
}

void AuthService::logout(const std::string& bearer, LogoutScope scope)
{
    // Goes through the full check, so logging out a second time with the same token is refused
    // because its session is gone.
    const auto verified = signedIn(bearer);
    if (scope == LogoutScope::Local) {
        users_.deleteSession(verified.sessionId);
    } else if (scope == LogoutScope::Others) {
        users_.deleteUserSessions(verified.user.id, verified.sessionId);
    } else {
        // No session is exempt here, so the caller's own ends too.
        users_.deleteUserSessions(verified.user.id, std::nullopt);
    }
}

UserRecord AuthService::currentUser(const std::string& bearer) { return signedIn(bearer).user; }

// A candidate that does not parse as a URL is refused before any pattern is tried.
bool AuthService::redirectAdmitted(const std::string& candidate) const
{
    const auto url = RedirectUrl::parse(candidate);
    if (!url)
        return false;
    return std::any_of(allowed_.begin(), allowed_.end(),
                       [&](const RedirectPattern& pattern) { return pattern.admits(*url); });
}

std::string AuthService::allowedRedirect(const std::string& candidate) const
{
    return redirectAdmitted(candidate) ? candidate : settings_.siteUrl;
}

void AuthService::sendLink(const UserRecord& user, FlowType type, const std::string& to,
                           const PkceChallenge& pkce, const std::string& redirectTo)
{
    // Silent by design of its callers: those that cannot do without mail refuse the request
    // themselves beforehand.
    if (mail_ == nullptr)
        return;
    const auto now = nowUnixSeconds();
    // The plain token appears only in the mailed link; the database receives its hash.
    const std::string token = kLinkPrefix + randomHex(32);
    std::optional<FlowStateRecord> flow;
    // A pending sign-up keeps its flow and only gets a new token, so the challenge and landing
    // page of the first request stay in force.
    if (type == FlowType::Signup) {
        flow = users_.renewPendingFlow(user.id, type, sha256Hex(token),
                                       now - kConfirmationLinkSeconds);
    }
    if (!flow) {
        if (pkce.challenge.empty())
            return;
        flow = FlowStateRecord{uuidV4(), user.id,      pkce.challenge, pkce.method,
                               now,      std::nullopt, type,           allowedRedirect(redirectTo)};
        // Stored before the mail leaves, so the link works as soon as it arrives.
        users_.replaceFlowState(*flow, sha256Hex(token), now - kConfirmationLinkSeconds);
    }
    // The landing page is checked again because a renewed flow brings one stored earlier, and the
    // allow-list may have changed since.
    const std::string link = withQuery(settings_.issuer + "/verify",
                                       {{"token", token},
                                        {"type", flowTypeName(type)},
                                        {"redirect_to", allowedRedirect(flow->redirectTo)}});
    try {
        mail_->send(linkMail(type, user, to, link));
    } catch (const std::exception& e) {
        // The cause goes to the log, while the caller gets a general message.
        std::fprintf(stderr, "torvane-backend: %s\n", e.what());
        const char* what = type == FlowType::Recovery      ? "recovery"
                           : type == FlowType::EmailChange ? "email change"
                                                           : "confirmation";
        throw DomainError(Kind::MailNotSent, std::string("Error sending ") + what + " email");
    }
    // Reached only after a successful send, so a failed mail is not recorded as sent.
    users_.markMailSent(user.id, type, nowIsoTimestamp());
}

std::string AuthService::verifyLinkLocation(const VerifyLinkRequest& link)
{
    const std::string& token = link.token;
    const std::string& redirectTo = link.redirectTo;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the token begins with the prefix.
    const bool pkce = token.rfind(kLinkPrefix, 0) == 0;
    const auto flowType = flowTypeNamed(link.type);
    std::optional<RedeemedLink> redeemed;
    // The hash is stored with the redeemed flow; the code itself leaves only in the redirect.
    const std::string code = uuidV4();
    // A token without the prefix or with an unknown type skips the database and ends in the same
    // error as an expired link.
    if (pkce && flowType) {
        const auto now = nowUnixSeconds();
        try {
            redeemed = users_.redeemConfirmationToken(sha256Hex(token), *flowType, sha256Hex(code),
                                                      now, now - kConfirmationLinkSeconds);
        } catch (const DbError& e) {
            // The new address of a change was taken between the check and the link.
            if (!e.isUniqueViolation())
                throw;
        }
    }
    if (!redeemed) {
        // An unknown, spent or expired link: the error goes in the fragment, and for a code flow
        // in the query as well, where the app reads it.
        const std::string target = allowedRedirect(redirectTo);
        const QueryPairs error{{"error", "access_denied"},
                               {"error_code", "otp_expired"},
                               {"error_description", "Email link is invalid or has expired"}};
        if (!pkce)
            return withQuery(target, {}, encodePairs(error));
        return withQuery(target, error, encodePairs(error));
    }
    // Where the flow was told to land when it started, not what the followed link says.
    const std::string target =
        allowedRedirect(redeemed->redirectTo.empty() ? redirectTo : redeemed->redirectTo);
    return withQuery(target, {{"code", code}});
}

// The code is used up only after age and verifier have passed, so a wrong verifier does not spoil
// it for its owner.
IssuedSession AuthService::exchangeAuthCode(const PkceGrant& grant)
{
    const std::string& code = grant.authCode;
    const std::string& verifier = grant.codeVerifier;
    const auto flow = users_.findFlowStateByAuthCode(sha256Hex(code));
    if (!flow || !flow->authCodeIssuedAt)
        throw DomainError(Kind::FlowNotFound, "invalid flow state, no valid flow state found");
    // The last second still counts: a code issued at 1000 is accepted at 1300 and refused at 1301.
    if (nowUnixSeconds() > *flow->authCodeIssuedAt + kAuthCodeSeconds)
        throw DomainError(Kind::FlowExpired, "invalid flow state, flow state has expired");
    if (!pkceVerifierMatches(flow->codeChallengeMethod, flow->codeChallenge, verifier)) {
        throw DomainError(Kind::VerifierMismatch,
                          "code challenge does not match previously saved code verifier");
    }
    // When two requests bring the same code, both can pass the checks above; a false result here
    // stops the one that came too late.
    if (!users_.consumeFlowState(flow->id))
        throw DomainError(Kind::FlowNotFound, "invalid flow state, no valid flow state found");
    auto user = users_.findById(flow->userId);
    if (!user)
        throw DomainError(Kind::UserNotFound, "User not found");
    user->lastSignInAt = nowIsoTimestamp();
    users_.markSignedIn(user->id, *user->lastSignInAt);
    const auto first = newRefreshToken();
    const std::string sessionId = users_.createSession(user->id, first);
    return issueSession(*user, sessionId, refreshTokenFor(first.seed), amrMethod(flow->type));
}

// Trims and lower-cases the address itself, because sign-up addresses are stored in that form and
// the lookup would otherwise miss.
bool AuthService::confirmEmail(const std::string& email)
{
    return users_.confirmEmail(toLowerAscii(trim(email)), nowIsoTimestamp());
}

} // namespace torv::backend
