/*
 * Runs the SQL behind accounts, sessions, sign-up flows and refresh tokens. Each method borrows a
 * Connection through db_.with, and writes that must stand or fall together share one
 * c.transaction. Rows come back as variants read by column position, so a SELECT list and the
 * indexes that read it must change together. A sign-up passes through replaceFlowState,
 * redeemConfirmationToken, findFlowStateByAuthCode and consumeFlowState, in that order.
 * createSession stores the first refresh token of a chain that rotateRefreshToken then extends.
 */
#include "repo/user_repository.h"

#include "db/database.h"
#include "util/crypto.h"
#include "util/time_format.h"

namespace torv::backend {

namespace {

// The column order is the one readUser indexes by, and the trailing space lets callers append a
// WHERE clause directly.
constexpr const char* kUserColumns = "SELECT id, email, password_hash, email_confirmed_at, "
                                     "confirmation_sent_at, last_sign_in_at, created_at, "
                                     "updated_at FROM users ";

// Anything that is not text, SQL NULL included, becomes an empty optional instead of throwing.
std::optional<std::string> optionalText(const DbValue& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    return std::nullopt;
}

// Turns the first row of a kUserColumns query into a record; no rows means no user. Columns 0, 1,
// 2, 6 and 7 must hold text, because std::get throws std::bad_variant_access on a NULL there.
// Columns 3 to 5 may be NULL.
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
    return u;
}

// The write-side counterpart of optionalText: an empty optional is bound as SQL NULL, so it reads
// back as empty.
DbValue orNull(const std::optional<std::string>& v) { return v ? DbValue(*v) : DbValue(nullptr); }

} // namespace

// The address is bound exactly as given; no trimming or case folding happens here.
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

// Both rows carry the same id, e-mail and timestamps. The shared transaction keeps a failed
// profile insert from leaving a user without a profile.
void UserRepository::createUserWithProfile(const UserRecord& u)
{
    db_.with([&](Connection& c) {
        c.transaction([&] {
            c.execute("INSERT INTO users (id, email, password_hash, email_confirmed_at, "
                      "confirmation_sent_at, last_sign_in_at, "
                      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {u.id, u.email, u.passwordHash, orNull(u.emailConfirmedAt),
                       orNull(u.confirmationSentAt), orNull(u.lastSignInAt), u.createdAt,
                       u.updatedAt});
            c.execute(
                "INSERT INTO profiles (id, email, created_at, updated_at) VALUES (?, ?, ?, ?)",
                {u.id, u.email, u.createdAt, u.updatedAt});
        });
    });
}

// Leaves updated_at alone; an unknown id matches no row and is not reported.
void UserRepository::markSignedIn(const std::string& userId, const std::string& at)
{
    db_.with([&](Connection& c) {
        c.execute("UPDATE users SET last_sign_in_at = ? WHERE id = ?", {at, userId});
    });
}

// COALESCE keeps the first confirmation time: an account confirmed at T1 and confirmed again at T2
// still says T1, while updated_at moves to T2. The result is false when no user has this e-mail.
bool UserRepository::confirmEmail(const std::string& email, const std::string& at)
{
    return db_.with([&](Connection& c) {
        return c.execute("UPDATE users SET email_confirmed_at = COALESCE(email_confirmed_at, ?), "
                         "updated_at = ? "
                         "WHERE email = ?",
                         {at, at, email}) > 0;
    });
}

std::string UserRepository::createSession(const std::string& userId,
                                          const StoredRefreshToken& first)
{
    // The id and the time are fixed before the transaction, so the session row and its first token
    // row agree on both.
    const std::string sessionId = uuidV4();
    const std::string now = nowIsoTimestamp();
    db_.with([&](Connection& c) {
        c.transaction([&] {
            c.execute("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)",
                      {sessionId, userId, now});
            // A NULL parent_hash marks the start of the session's token chain; later tokens name
            // the one they replaced.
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

// Without exceptSessionId every session of the user goes; with it that one session stays, so a
// caller can end all the others.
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
            // Two groups go: rows of any user created before staleBeforeUnix, and this user's rows
            // that still hold a confirmation token. A row already moved on to an auth code has a
            // NULL token hash, so it survives unless it is stale. The delete must come before the
            // insert, since the new row would match the second condition itself.
            c.execute("DELETE FROM auth_flow_states WHERE created_at < ? OR (user_id = ? AND "
                      "confirmation_token_hash IS NOT NULL)",
                      {staleBeforeUnix, flow.userId});
            c.execute("INSERT INTO auth_flow_states (id, user_id, code_challenge, "
                      "code_challenge_method, confirmation_token_hash, created_at) VALUES (?, ?, "
                      "?, ?, ?, ?)",
                      {flow.id, flow.userId, flow.codeChallenge, flow.codeChallengeMethod,
                       confirmationTokenHash, flow.createdAt});
        });
    });
}

std::optional<std::string> UserRepository::redeemConfirmationToken(const std::string& tokenHash,
                                                                   const std::string& authCodeHash,
                                                                   std::int64_t nowUnix,
                                                                   std::int64_t createdSinceUnix)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&]() -> std::optional<std::string> {
            // The age limit is inclusive: with createdSinceUnix 1000, a row created at 1000 is
            // accepted and one created at 999 is not.
            const auto rows = c.query("SELECT id, user_id FROM auth_flow_states WHERE "
                                      "confirmation_token_hash = ? AND created_at >= ?",
                                      {tokenHash, createdSinceUnix});
            if (rows.empty())
                return std::nullopt;
            const auto userId = std::get<std::string>(rows[0][1]);
            // Clearing the token hash is what spends the token: a second lookup with the same hash
            // finds no row. The row lives on under its auth code hash.
            c.execute("UPDATE auth_flow_states SET confirmation_token_hash = NULL, "
                      "auth_code_hash = ?, auth_code_issued_at = ? WHERE id = ?",
                      {authCodeHash, nowUnix, rows[0][0]});
            // Flow states keep Unix seconds while users keep ISO text, hence the conversion.
            const auto at = isoTimestampFromUnix(nowUnix);
            c.execute("UPDATE users SET email_confirmed_at = COALESCE(email_confirmed_at, ?), "
                      "updated_at = ? WHERE id = ?",
                      {at, at, userId});
            return userId;
        });
    });
}

// Only reads: it neither judges the age of the code nor spends it. The issue time is returned for
// the first, and consumeFlowState does the second.
std::optional<FlowStateRecord>
UserRepository::findFlowStateByAuthCode(const std::string& authCodeHash)
{
    return db_.with([&](Connection& c) -> std::optional<FlowStateRecord> {
        const auto rows = c.query("SELECT id, user_id, code_challenge, code_challenge_method, "
                                  "created_at, auth_code_issued_at FROM auth_flow_states WHERE "
                                  "auth_code_hash = ?",
                                  {authCodeHash});
        if (rows.empty())
            return std::nullopt;
        const auto& r = rows[0];
        FlowStateRecord flow{std::get<std::string>(r[0]),  std::get<std::string>(r[1]),
                             std::get<std::string>(r[2]),  std::get<std::string>(r[3]),
                             std::get<std::int64_t>(r[4]), std::nullopt};
        if (const auto* issued = std::get_if<std::int64_t>(&r[5]))
            flow.authCodeIssuedAt = *issued;
        return flow;
    });
}

// The delete count decides, not an earlier SELECT, so when two callers hold the same flow state
// only one of them gets true.
bool UserRepository::consumeFlowState(const std::string& id)
{
    return db_.with([&](Connection& c) {
        return c.execute("DELETE FROM auth_flow_states WHERE id = ?", {id}) > 0;
    });
}

// An unknown hash returns the default outcome, NotFound with empty ids. A live token is revoked
// and next takes its place. A revoked token either gets the session's current seed back or ends
// the session's tokens, depending on how long ago it was revoked.
RefreshOutcome UserRepository::rotateRefreshToken(const std::string& presentedHash,
                                                  const StoredRefreshToken& next,
                                                  std::int64_t nowUnix, std::int64_t reuseSeconds)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&] {
            RefreshOutcome out;
            const auto rows = c.query("SELECT session_id, user_id, revoked, revoked_at FROM "
                                      "refresh_tokens WHERE token_hash = ?",
                                      {presentedHash});
            if (rows.empty())
                return out;
            out.sessionId = std::get<std::string>(rows[0][0]);
            out.userId = std::get<std::string>(rows[0][1]);
            std::string parent = presentedHash;
            if (std::get<std::int64_t>(rows[0][2]) != 0) {
                const auto* revokedAt = std::get_if<std::int64_t>(&rows[0][3]);
                // The window is strict: with reuseSeconds 10 and a token revoked at 100, a request
                // at 109 is inside and one at 110 is outside. A missing revocation time counts as
                // outside.
                const bool withinReuse =
                    revokedAt != nullptr && nowUnix - *revokedAt < reuseSeconds;
                const auto current = withinReuse ? c.query("SELECT token_hash, token_seed FROM "
                                                           "refresh_tokens WHERE session_id = ? "
                                                           "AND revoked = 0 ORDER BY id DESC "
                                                           "LIMIT 1",
                                                           {out.sessionId})
                                                 : std::vector<DbRow>{};
                // Reached on a late reuse and also when the session has no unrevoked token left.
                // Every token of the session is revoked, and COALESCE keeps the times of those
                // revoked earlier. The outcome is returned, not thrown, because an exception would
                // roll the revocation back.
                if (current.empty()) {
                    c.execute("UPDATE refresh_tokens SET revoked = 1, revoked_at = "
                              "COALESCE(revoked_at, ?) WHERE session_id = ?",
                              {nowUnix, out.sessionId});
                    out.kind = RefreshOutcome::Kind::AlreadyUsed;
                    return out;
                }
                // Nothing is written on this path and next is dropped: the caller gets the seed of
                // the token that is already current.
                if (const auto* seed = std::get_if<std::string>(&current[0][1])) {
                    out.seed = *seed;
                    out.kind = RefreshOutcome::Kind::Rotated;
                    return out;
                }
                // A token stored before seeds were kept cannot be answered again: it is rotated.
                parent = std::get<std::string>(current[0][0]);
            }
            // parent is the presented token, or the session's current one when that had no seed.
            // If A was revoked and B is current without a seed, B is revoked here and next records
            // B as its parent.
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
