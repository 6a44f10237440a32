#pragma once
#include "repo/user_repository.h"
#include "service/caller.h"
#include "service/login_throttle.h"
#include "util/jwt.h"
#include "util/password_hasher.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace torv::backend {

struct AuthSettings {
    bool requireEmailConfirmation = false;
    int jwtExpirySeconds = 3600;
    int refreshReuseSeconds = 10;
    std::string issuer;
};

// Accounts and sessions with the answers of the hosted auth service (bodies, statuses, texts).
class AuthService {
public:
    AuthService(UserRepository& users, const JwtCodec& jwt, const PasswordHasher& hasher,
                SignInThrottle& throttle, AuthSettings settings);

    nlohmann::json signUp(const nlohmann::json& body);
    // client: the caller's address, the key of the lock-out budget (see SignInThrottle).
    nlohmann::json signInWithPassword(const nlohmann::json& body, const std::string& client);
    nlohmann::json refresh(const nlohmann::json& body);
    void logout(const std::string& bearer, const std::string& scope);
    nlohmann::json currentUser(const std::string& bearer);
    bool confirmEmail(const std::string& email);

    static constexpr int kMinPasswordLength = 8;

private:
    struct VerifiedUser {
        UserRecord user;
        std::string sessionId;
    };
    VerifiedUser requireUserToken(const std::string& bearer);
    nlohmann::json issueSession(const UserRecord& user, const std::string& sessionId,
                                const std::string& refreshToken);
    nlohmann::json userJson(const UserRecord& user) const;
    // Refresh tokens are derived from a stored seed with a server key: the database alone (digest
    // and seed) does not give the token away.
    std::string refreshTokenFor(const std::string& seed) const;
    StoredRefreshToken newRefreshToken() const;

    UserRepository& users_;
    const JwtCodec& jwt_;
    const PasswordHasher& hasher_;
    SignInThrottle& throttle_;
    AuthSettings settings_;
    std::string refreshKey_;
};

} // namespace torv::backend
