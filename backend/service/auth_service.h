#pragma once
#include "repo/user_repository.h"
#include "service/caller.h"
#include "service/login_throttle.h"
#include "service/mail_outbox.h"
#include "util/jwt.h"
#include "util/password_hasher.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace torv::backend {

struct AuthSettings {
    bool requireEmailConfirmation = false;
    int jwtExpirySeconds = 3600;
    int refreshReuseSeconds = 10;
    std::string issuer;  // also the base of the links in mails
    std::string siteUrl; // where a link lands whose redirect_to is not allowed
    // With a mail directory, a sign-up with a code challenge that needs confirmation gets a
    // confirmation link by mail; without one, addresses are confirmed by the local admin route.
    std::string mailDir;
    // Patterns redirect_to must match: "*" stands for any text without "." or "/", "**" for any.
    std::vector<std::string> redirectAllow;
};

// Accounts and sessions with the answers of the hosted auth service (bodies, statuses, texts).
class AuthService {
public:
    AuthService(UserRepository& users, const JwtCodec& jwt, const PasswordHasher& hasher,
                LoginThrottle& throttle, AuthSettings settings);

    // redirectTo: where the confirmation link should land (kept only when allowed).
    nlohmann::json signUp(const nlohmann::json& body, const std::string& redirectTo = {});
    // client: the caller's address, the key of the lock-out budget (see LoginThrottle).
    nlohmann::json signInWithPassword(const nlohmann::json& body, const std::string& client);
    nlohmann::json refresh(const nlohmann::json& body);
    void logout(const std::string& bearer, const std::string& scope);
    nlohmann::json currentUser(const std::string& bearer);
    bool confirmEmail(const std::string& email);
    // A followed confirmation link: the Location of the 303 answer (the code, or the error in the
    // query and fragment). Throws for a request that is not a link at all.
    std::string verifyLinkLocation(const std::string& token, const std::string& type,
                                   const std::string& redirectTo);
    // grant_type=pkce: the link's code and the verifier of the sign-up's challenge.
    nlohmann::json exchangeAuthCode(const nlohmann::json& body);
    // The candidate when the allow-list (or the site itself) admits it, else the site URL.
    std::string allowedRedirect(const std::string& candidate) const;

    static constexpr int kMinPasswordLength = 8;

private:
    struct VerifiedUser {
        UserRecord user;
        std::string sessionId;
    };
    VerifiedUser requireUserToken(const std::string& bearer);
    nlohmann::json issueSession(const UserRecord& user, const std::string& sessionId,
                                const std::string& refreshToken,
                                const std::string& method = "password");
    void sendConfirmationLink(const UserRecord& user, const nlohmann::json& body,
                              const std::string& redirectTo);
    nlohmann::json userJson(const UserRecord& user) const;
    // Refresh tokens are derived from a stored seed with a server key: the database alone (digest
    // and seed) does not give the token away.
    std::string refreshTokenFor(const std::string& seed) const;
    StoredRefreshToken newRefreshToken() const;

    UserRepository& users_;
    const JwtCodec& jwt_;
    const PasswordHasher& hasher_;
    LoginThrottle& throttle_;
    AuthSettings settings_;
    std::string refreshKey_;
    std::optional<MailOutbox> outbox_;
};

} // namespace torv::backend
