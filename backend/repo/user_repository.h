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

private:
    Database& db_;
};

} // namespace torv::backend
