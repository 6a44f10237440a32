#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace torv::backend {

class Database;

struct UserRecord {
    std::string id;
    std::string email;
    std::string passwordHash;
    std::optional<std::string> emailConfirmedAt;
    std::optional<std::string> confirmationSentAt;
    std::optional<std::string> lastSignInAt;
    std::string createdAt;
    std::string updatedAt;
};

// A refresh token as stored: its digest, and the seed the token is derived from with a server key.
struct StoredRefreshToken {
    std::string hash;
    std::string seed;
};

struct RefreshOutcome {
    enum class Kind { Rotated, NotFound, AlreadyUsed };
    Kind kind = Kind::NotFound;
    std::string userId;
    std::string sessionId;
    std::string seed; // of the token to answer: the new one, or the family's current one
};

// A sign-up waiting for its confirmation link, then for its code to be exchanged.
struct FlowStateRecord {
    std::string id;
    std::string userId;
    std::string codeChallenge;
    std::string codeChallengeMethod; // "s256" | "plain"
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> authCodeIssuedAt;
};

// Users, their auth sessions and refresh tokens (stored as SHA-256 digests, never in the clear).
class UserRepository {
public:
    explicit UserRepository(Database& db)
        : db_(db)
    {
    }

    std::optional<UserRecord> findByEmail(const std::string& email);
    std::optional<UserRecord> findById(const std::string& id);
    // Creates the user and the user's "profiles" row together. Throws DbError on a taken e-mail.
    void createUserWithProfile(const UserRecord& user);
    void markSignedIn(const std::string& userId, const std::string& at);
    bool confirmEmail(const std::string& email, const std::string& at);

    // Opens a session with its first refresh token; returns the session id.
    std::string createSession(const std::string& userId, const StoredRefreshToken& first);
    bool sessionExists(const std::string& sessionId);
    void deleteSession(const std::string& sessionId);
    void deleteUserSessions(const std::string& userId,
                            const std::optional<std::string>& exceptSessionId);

    // Rotation, in one write transaction: the presented token is revoked and replaced by next. A
    // token revoked less than reuseSeconds ago answers the family's current token instead, so
    // concurrent refreshes and lost responses all end up holding the one valid token; a later
    // reuse revokes the whole session.
    RefreshOutcome rotateRefreshToken(const std::string& presentedHash,
                                      const StoredRefreshToken& next, std::int64_t nowUnix,
                                      std::int64_t reuseSeconds);

    // Stores a flow state with the digest of its confirmation token. The user's earlier flow
    // states that were not confirmed yet end (their links stop working), and flow states older
    // than staleBeforeUnix go.
    void replaceFlowState(const FlowStateRecord& flow, const std::string& confirmationTokenHash,
                          std::int64_t staleBeforeUnix);
    // In one transaction: the flow state of a confirmation token created at or after
    // createdSinceUnix is moved on to its auth code (the token is spent) and its user confirmed.
    // Returns the user id; nothing when the token is unknown, spent or too old.
    std::optional<std::string> redeemConfirmationToken(const std::string& tokenHash,
                                                       const std::string& authCodeHash,
                                                       std::int64_t nowUnix,
                                                       std::int64_t createdSinceUnix);
    std::optional<FlowStateRecord> findFlowStateByAuthCode(const std::string& authCodeHash);
    // Deletes the flow state; false when another request took it first.
    bool consumeFlowState(const std::string& id);

private:
    Database& db_;
};

} // namespace torv::backend
