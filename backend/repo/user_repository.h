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
    std::optional<std::string> recoverySentAt;
    std::optional<std::string> newEmail; // an address change waiting for its confirmation link
    std::optional<std::string> emailChangeSentAt;
    std::string userMetadata = "{}"; // JSON object text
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

// What a mailed link is for; also the link's "type".
enum class FlowType { Signup, Recovery, EmailChange };
const char* flowTypeName(FlowType type); // "signup" | "recovery" | "email_change"
std::optional<FlowType> flowTypeNamed(const std::string& name);

// A mailed link waiting to be followed, then its code waiting to be exchanged.
struct FlowStateRecord {
    std::string id;
    std::string userId;
    std::string codeChallenge;
    std::string codeChallengeMethod; // "s256" | "plain"
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> authCodeIssuedAt;
    FlowType type = FlowType::Signup;
    std::string redirectTo; // where the link lands, fixed when the flow starts
};

// A followed link: whose it was, what for and where it lands.
struct RedeemedLink {
    std::string userId;
    FlowType type = FlowType::Signup;
    std::string redirectTo;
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
    // Stamps a mail of that type as sent now.
    void markMailSent(const std::string& userId, FlowType type, const std::string& at);
    void updatePassword(const std::string& userId, const std::string& passwordHash,
                        const std::string& at);
    void updateMetadata(const std::string& userId, const std::string& metadataJson,
                        const std::string& at);
    // Records the address the user asked to move to; it becomes the address when its link is
    // followed.
    void setPendingEmail(const std::string& userId, const std::string& newEmail,
                         const std::string& at);
    // Makes the pending address the user's (confirmed); false when there is none or it is taken.
    bool applyPendingEmail(const std::string& userId, const std::string& at);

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

    // Stores a flow state with the digest of its link's token. The user's earlier flow states of
    // the same type whose links were not followed yet end, and flow states older than
    // staleBeforeUnix go.
    void replaceFlowState(const FlowStateRecord& flow, const std::string& confirmationTokenHash,
                          std::int64_t staleBeforeUnix);
    // The user's flow state of that type whose link was not followed yet, created at or after
    // createdSinceUnix, with a new link token (the earlier link stops working). Its challenge and
    // redirect stay as they are. Nothing when there is none.
    std::optional<FlowStateRecord> renewPendingFlow(const std::string& userId, FlowType type,
                                                    const std::string& confirmationTokenHash,
                                                    std::int64_t createdSinceUnix);
    // In one transaction: the flow state of a link token of that type created at or after
    // createdSinceUnix is moved on to its auth code (the token is spent) and the link's change is
    // made: the address confirmed, or changed to the pending new one. Nothing when the token is
    // unknown, spent, of another type or too old, or the new address was taken meanwhile.
    std::optional<RedeemedLink> redeemConfirmationToken(const std::string& tokenHash, FlowType type,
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
