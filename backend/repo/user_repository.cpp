/*
 * Stores users with their profiles, sessions with their refresh tokens, and the flows behind
 * mailed links. A flow is stored with the hash of its link's token, which may be renewed;
 * redeeming the link swaps that hash for the hash of an auth code, by which the flow is later
 * found and then consumed. A session starts with one refresh token, and each rotation revokes the
 * live token and adds its successor. Changes that must stand or fall together run in one
 * transaction, and the steps that renew, redeem or rotate lock the row they read first.
 */
#include "repo/user_repository.h"

#include "db/database.h"
#include "util/crypto.h"
#include "util/time_format.h"

namespace torv::backend {

namespace {

// readUser takes these columns by position, so a change of order here needs the same change there.
// The trailing space lets a WHERE follow directly.
constexpr const char* kUserColumns = "SELECT id, email, password_hash, email_confirmed_at, "
                                     "confirmation_sent_at, last_sign_in_at, created_at, "
                                     "updated_at, recovery_sent_at, email_change, "
                                     "email_change_sent_at, user_metadata FROM users ";

// NULL, like any other value that is not text, comes back as nullopt.
std::optional<std::string> optionalText(const DbValue& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    return std::nullopt;
}

// Uses only the first row, which fits lookups by a single user's id or address. A NULL in a
// required column makes std::get throw, while NULL metadata becomes an empty JSON object.
std::optional<UserRecord> readUser(const std::vector<DbRow>& rows)
{
    if (rows.empty())
        return std::nullopt;
    const auto& r = rows.front();
    UserRecord u;
    u.id = std::get<std::string>(r[0]);
    u.email = std::get<std::string>(r[1]);
    u.passwordHash = std::get<std::string>(r[2]);
    u.emailConfirmedAt = optionalText(r[3]);
    u.confirmationSentAt = optionalText(r[4]);
    u.lastSignInAt = optionalText(r[5]);
    u.createdAt = std::get<std::string>(r[6]);
    u.updatedAt = std::get<std::string>(r[7]);
    u.recoverySentAt = optionalText(r[8]);
    u.newEmail = optionalText(r[9]);
    u.emailChangeSentAt = optionalText(r[10]);
    u.userMetadata = optionalText(r[11]).value_or("{}");
    return u;
}

DbValue orNull(const std::optional<std::string>& v) { return v ? DbValue(*v) : DbValue(nullptr); }

// A column name cannot be a bound parameter, so markMailSent puts this text into its SQL; it comes
// only from the literals here.
const char* sentColumn(FlowType type)
{
    switch (type) {
    case FlowType::Signup: return "confirmation_sent_at";
    case FlowType::Recovery: return "recovery_sent_at";
    case FlowType::EmailChange: return "email_change_sent_at";
    }
    return "confirmation_sent_at";
}

// Reads by position in the order of kFlowColumns. The issue time is NULL until the link is
// redeemed, and the field then keeps its default; an unknown type name is read as Signup.
FlowStateRecord readFlow(const DbRow& r)
{
    FlowStateRecord flow;
    flow.id = std::get<std::string>(r[0]);
    flow.userId = std::get<std::string>(r[1]);
    flow.codeChallenge = std::get<std::string>(r[2]);
    flow.codeChallengeMethod = std::get<std::string>(r[3]);
    flow.createdAt = std::get<std::int64_t>(r[4]);
    if (const auto* issued = std::get_if<std::int64_t>(&r[5]))
        flow.authCodeIssuedAt = *issued;
    flow.type = flowTypeNamed(std::get<std::string>(r[6])).value_or(FlowType::Signup);
    flow.redirectTo = optionalText(r[7]).value_or("");
    return flow;
}

// The pending address becomes the user's, confirmed by the link that reached it.
bool movePendingEmail(Connection& c, const std::string& userId, const std::string& at)
{
    const auto pending = c.query("SELECT email_change FROM users WHERE id = ?", {userId});
    const auto* newEmail = pending.empty() ? nullptr : std::get_if<std::string>(&pending[0][0]);
    // Refuses when the user is missing, has no pending address, or the address already belongs to
    // an account, since it may have been taken after the change was requested.
    if (newEmail == nullptr || !c.query("SELECT 1 FROM users WHERE email = ?", {*newEmail}).empty())
        return false;
    const std::string email = *newEmail;
    c.execute("UPDATE users SET email = ?, email_change = NULL, email_confirmed_at = ?, "
              "updated_at = ? WHERE id = ?",
              {email, at, at, userId});
    // The profile keeps its own copy of the address. Callers run this inside a transaction, so the
    // two copies change together.
    c.execute("UPDATE profiles SET email = ?, updated_at = ? WHERE id = ?", {email, at, userId});
    return true;
}

constexpr const char* kFlowColumns = "SELECT id, user_id, code_challenge, code_challenge_method, "
                                     "created_at, auth_code_issued_at, flow_type, redirect_to "
                                     "FROM auth_flow_states ";

} // namespace

// These names are stored in flow_type and compared in queries, so changing one would stop the
// lookups from finding rows already written.
const char* flowTypeName(FlowType type)
{
    switch (type) {
    case FlowType::Signup: return "signup";
    case FlowType::Recovery: return "recovery";
    case FlowType::EmailChange: return "email_change";
    }
    return "signup";
}

// Compares against flowTypeName instead of a second table of names. A new type must be added to
// this list too, or its stored name will not be recognised.
std::optional<FlowType> flowTypeNamed(const std::string& name)
{
    for (const auto type : {FlowType::Signup, FlowType::Recovery, FlowType::EmailChange}) {
        if (name == flowTypeName(type))
            return type;
    }
    return std::nullopt;
}

std::optional<UserRecord> UserRepository::findByEmail(const std::string& email)
{
    return db_.with([&](Connection& c) {
        return readUser(c.query(std::string(kUserColumns) + "WHERE email = ?", {email}));
    });
}

std::optional<UserRecord> UserRepository::findById(const std::string& id)
{
    return db_.with([&](Connection& c) {
        return readUser(c.query(std::string(kUserColumns) + "WHERE id = ?", {id}));
    });
}

// The profile takes the user's id, and both rows are written in one transaction, so a failed
// profile insert leaves no user behind.
void UserRepository::createUserWithProfile(const UserRecord& u)
{
    db_.with([&](Connection& c) {
        c.transaction([&] {
            c.execute("INSERT INTO users (id, email, password_hash, email_confirmed_at, "
                      "confirmation_sent_at, last_sign_in_at, "
                      "created_at, updated_at, user_metadata) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {u.id, u.email, u.passwordHash, orNull(u.emailConfirmedAt),
                       orNull(u.confirmationSentAt), orNull(u.lastSignInAt), u.createdAt,
                       u.updatedAt, u.userMetadata});
            c.execute(
                "INSERT INTO profiles (id, email, created_at, updated_at) VALUES (?, ?, ?, ?)",
                {u.id, u.email, u.createdAt, u.updatedAt});
        });
    });
}

void UserRepository::markSignedIn(const std::string& userId, const std::string& at)
{
    db_.with([&](Connection& c) {
        c.execute("UPDATE users SET last_sign_in_at = ? WHERE id = ?", {at, userId});
    });
}

// COALESCE keeps the first confirmation time: confirming on Monday and again on Tuesday leaves
// Monday, though updated_at moves on. False means that no user has this address.
bool UserRepository::confirmEmail(const std::string& email, const std::string& at)
{
    return db_.with([&](Connection& c) {
        return c.execute("UPDATE users SET email_confirmed_at = COALESCE(email_confirmed_at, ?), "
                         "updated_at = ? "
                         "WHERE email = ?",
                         {at, at, email}) > 0;
    });
}

// Each flow type has its own time column, so a recovery mail does not touch the time of the last
// confirmation mail.
void UserRepository::markMailSent(const std::string& userId, FlowType type, const std::string& at)
{
    db_.with([&](Connection& c) {
        c.execute(std::string("UPDATE users SET ") + sentColumn(type) + " = ? WHERE id = ?",
                  {at, userId});
    });
}

// Changes only the user's row. Existing sessions stay open unless the caller also ends them with
// deleteUserSessions.
void UserRepository::updatePassword(const std::string& userId, const std::string& passwordHash,
                                    const std::string& at)
{
    db_.with([&](Connection& c) {
        c.execute("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?",
                  {passwordHash, at, userId});
    });
}

// Replaces the whole stored text, so the caller must merge in any old keys that are to be kept.
void UserRepository::updateMetadata(const std::string& userId, const std::string& metadataJson,
                                    const std::string& at)
{
    db_.with([&](Connection& c) {
        c.execute("UPDATE users SET user_metadata = ?, updated_at = ? WHERE id = ?",
                  {metadataJson, at, userId});
    });
}

// The current address stays in use until movePendingEmail replaces it. Whether the new one is free
// is tested at that time, not here; a second call overwrites the first pending address.
void UserRepository::setPendingEmail(const std::string& userId, const std::string& newEmail,
                                     const std::string& at)
{
    db_.with([&](Connection& c) {
        c.execute("UPDATE users SET email_change = ?, updated_at = ? WHERE id = ?",
                  {newEmail, at, userId});
    });
}

// The transaction holds the test of the address and the updates of both tables together. False
// leaves everything as it was.
bool UserRepository::applyPendingEmail(const std::string& userId, const std::string& at)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&] { return movePendingEmail(c, userId, at); });
    });
}

// The first token has a NULL parent, which marks the start of the session's chain. The session and
// its token are written together, so a failure leaves no session without a token.
std::string UserRepository::createSession(const std::string& userId,
                                          const StoredRefreshToken& first)
{
    const std::string sessionId = uuidV4();
    const std::string now = nowIsoTimestamp();
    db_.with([&](Connection& c) {
        c.transaction([&] {
            c.execute("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)",
                      {sessionId, userId, now});
            c.execute(
                "INSERT INTO refresh_tokens (token_hash, token_seed, parent_hash, session_id, "
                "user_id, created_at) VALUES (?, ?, NULL, ?, ?, ?)",
                {first.hash, first.seed, sessionId, userId, now});
        });
    });
    return sessionId;
}

bool UserRepository::sessionExists(const std::string& sessionId)
{
    return db_.with([&](Connection& c) {
        return !c.query("SELECT 1 FROM auth_sessions WHERE id = ?", {sessionId}).empty();
    });
}

void UserRepository::deleteSession(const std::string& sessionId)
{
    db_.with(
        [&](Connection& c) { c.execute("DELETE FROM auth_sessions WHERE id = ?", {sessionId}); });
}

// With exceptSessionId set, that session survives and the user's others end; without it, all of
// them end.
void UserRepository::deleteUserSessions(const std::string& userId,
                                        const std::optional<std::string>& exceptSessionId)
{
    db_.with([&](Connection& c) {
        if (exceptSessionId) {
            c.execute("DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?",
                      {userId, *exceptSessionId});
        } else {
            c.execute("DELETE FROM auth_sessions WHERE user_id = ?", {userId});
        }
    });
}

void UserRepository::replaceFlowState(const FlowStateRecord& flow,
                                      const std::string& confirmationTokenHash,
                                      std::int64_t staleBeforeUnix)
{
    db_.with([&](Connection& c) {
        c.transaction([&] {
            // Clears outdated flows of every user, then this user's open links of the same type. A
            // flow whose link was redeemed has a NULL token hash and stays until it is stale, so a
            // new recovery link does not cancel an auth code already issued.
            c.execute("DELETE FROM auth_flow_states WHERE created_at < ? OR (user_id = ? AND "
                      "flow_type = ? AND confirmation_token_hash IS NOT NULL)",
                      {staleBeforeUnix, flow.userId, flowTypeName(flow.type)});
            c.execute("INSERT INTO auth_flow_states (id, user_id, code_challenge, "
                      "code_challenge_method, confirmation_token_hash, created_at, flow_type, "
                      "redirect_to) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {flow.id, flow.userId, flow.codeChallenge, flow.codeChallengeMethod,
                       confirmationTokenHash, flow.createdAt, flowTypeName(flow.type),
                       flow.redirectTo});
        });
    });
}

// Gives the newest open flow a new link token and keeps its id, code challenge and creation time.
// The earlier link stops working because its hash is overwritten, and the flow's lifetime is not
// extended.
std::optional<FlowStateRecord>
UserRepository::renewPendingFlow(const std::string& userId, FlowType type,
                                 const std::string& confirmationTokenHash,
                                 std::int64_t createdSinceUnix)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&]() -> std::optional<FlowStateRecord> {
            const auto rows = c.query(std::string(kFlowColumns) +
                                          "WHERE user_id = ? AND flow_type = ? AND "
                                          "confirmation_token_hash IS NOT NULL AND created_at >= "
                                          "? ORDER BY created_at DESC LIMIT 1" +
                                          c.dialect().forUpdate,
                                      {userId, flowTypeName(type), createdSinceUnix});
            if (rows.empty())
                return std::nullopt;
            auto flow = readFlow(rows[0]);
            c.execute("UPDATE auth_flow_states SET confirmation_token_hash = ? WHERE id = ?",
                      {confirmationTokenHash, flow.id});
            // Read before the update but still accurate, because the record does not carry the
            // token hash.
            return flow;
        });
    });
}

// Trades a link token for an auth code in one transaction: the address is confirmed or moved, and
// the flow then waits to be found by the code's hash.
std::optional<RedeemedLink> UserRepository::redeemConfirmationToken(const std::string& tokenHash,
                                                                    FlowType type,
                                                                    const std::string& authCodeHash,
                                                                    std::int64_t nowUnix,
                                                                    std::int64_t createdSinceUnix)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&]() -> std::optional<RedeemedLink> {
            // Locked, so the same link opened on two servers at once is redeemed once.
            const auto rows =
                c.query(std::string(kFlowColumns) +
                            "WHERE confirmation_token_hash = ? AND flow_type = ? AND created_at "
                            ">= ?" +
                            c.dialect().forUpdate,
                        {tokenHash, flowTypeName(type), createdSinceUnix});
            // An unknown token, one of another type, one too old and one already redeemed all end
            // here, and the caller cannot tell them apart.
            if (rows.empty())
                return std::nullopt;
            const auto flow = readFlow(rows[0]);
            const auto at = isoTimestampFromUnix(nowUnix);
            if (type == FlowType::EmailChange) {
                // Returns before the flow is touched, so a link whose address cannot be moved is
                // not used up.
                if (!movePendingEmail(c, flow.userId, at))
                    return std::nullopt;
            } else {
                // A recovery link confirms the address just as a signup link does, since opening
                // it shows that the mail arrived. An earlier confirmation time is kept.
                c.execute("UPDATE users SET email_confirmed_at = COALESCE(email_confirmed_at, "
                          "?), updated_at = ? WHERE id = ?",
                          {at, at, flow.userId});
            }
            // Clearing the token hash makes the link work once: a second opening finds no row. The
            // issue time is stored so that the code's age can be measured apart from the flow's.
            c.execute("UPDATE auth_flow_states SET confirmation_token_hash = NULL, "
                      "auth_code_hash = ?, auth_code_issued_at = ? WHERE id = ?",
                      {authCodeHash, nowUnix, flow.id});
            return RedeemedLink{flow.userId, flow.type, flow.redirectTo};
        });
    });
}

// Only reads: the flow stays until consumeFlowState deletes it, and the age of the code is left to
// the caller, who gets authCodeIssuedAt.
std::optional<FlowStateRecord>
UserRepository::findFlowStateByAuthCode(const std::string& authCodeHash)
{
    return db_.with([&](Connection& c) -> std::optional<FlowStateRecord> {
        const auto rows =
            c.query(std::string(kFlowColumns) + "WHERE auth_code_hash = ?", {authCodeHash});
        if (rows.empty())
            return std::nullopt;
        return readFlow(rows[0]);
    });
}

// Of two callers racing with the same id, only one deletes the row and gets true, so the result
// decides who may go on.
bool UserRepository::consumeFlowState(const std::string& id)
{
    return db_.with([&](Connection& c) {
        return c.execute("DELETE FROM auth_flow_states WHERE id = ?", {id}) > 0;
    });
}

// A live token is revoked and replaced by next. A token revoked less than reuseSeconds ago is
// answered with the seed of the session's live token, so a client that lost the reply or sent two
// requests at once keeps its session. A later reuse revokes all of the session's tokens.
RefreshOutcome UserRepository::rotateRefreshToken(const std::string& presentedHash,
                                                  const StoredRefreshToken& next,
                                                  std::int64_t nowUnix, std::int64_t reuseSeconds)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&] {
            RefreshOutcome out;
            // Locked until the commit, so a concurrent refresh of the same token on another
            // server waits and then sees it rotated.
            const auto rows = c.query(std::string("SELECT session_id, user_id, revoked, revoked_at "
                                                  "FROM refresh_tokens WHERE token_hash = ?") +
                                          c.dialect().forUpdate,
                                      {presentedHash});
            // An unknown token changes nothing and returns the outcome with no session or user
            // set.
            if (rows.empty())
                return out;
            out.sessionId = std::get<std::string>(rows[0][0]);
            out.userId = std::get<std::string>(rows[0][1]);
            std::string parent = presentedHash;
            if (std::get<std::int64_t>(rows[0][2]) != 0) {
                const auto* revokedAt = std::get_if<std::int64_t>(&rows[0][3]);
                // With reuseSeconds 10 and a token revoked at 1000, a request at 1009 is within
                // the limit and one at 1010 is not. A token without a revocation time never is.
                const bool withinReuse =
                    revokedAt != nullptr && nowUnix - *revokedAt < reuseSeconds;
                const auto current = withinReuse ? c.query("SELECT token_hash, token_seed FROM "
                                                           "refresh_tokens WHERE session_id = ? "
                                                           "AND revoked = 0 ORDER BY id DESC "
                                                           "LIMIT 1",
                                                           {out.sessionId})
                                                 : std::vector<DbRow>{};
                // Either the reuse came too late or the session has no live token left. COALESCE
                // keeps the times of tokens revoked earlier. This returns instead of throwing,
                // because a throw would roll the revocation back.
                if (current.empty()) {
                    c.execute("UPDATE refresh_tokens SET revoked = 1, revoked_at = "
                              "COALESCE(revoked_at, ?) WHERE session_id = ?",
                              {nowUnix, out.sessionId});
                    out.kind = RefreshOutcome::Kind::AlreadyUsed;
                    return out;
                }
                // Here next is not stored. If A was replaced by B and B by C, presenting A within
                // the limit yields the seed of C, the one still live.
                if (const auto* seed = std::get_if<std::string>(&current[0][1])) {
                    out.seed = *seed;
                    out.kind = RefreshOutcome::Kind::Rotated;
                    return out;
                }
                // A token stored before seeds were kept cannot be answered again: it is rotated.
                parent = std::get<std::string>(current[0][0]);
            }
            // The parent is the presented token, or the live one that had no seed. Revoking it
            // before the insert leaves the new token as the successor, and parent_hash records the
            // step in the chain.
            c.execute("UPDATE refresh_tokens SET revoked = 1, revoked_at = ? WHERE token_hash = ?",
                      {nowUnix, parent});
            c.execute(
                "INSERT INTO refresh_tokens (token_hash, token_seed, parent_hash, session_id, "
                "user_id, created_at) VALUES (?, ?, ?, ?, ?, ?)",
                {next.hash, next.seed, parent, out.sessionId, out.userId, nowIsoTimestamp()});
            out.seed = next.seed;
            out.kind = RefreshOutcome::Kind::Rotated;
            return out;
        });
    });
}

} // namespace torv::backend
