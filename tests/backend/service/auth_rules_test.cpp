// The sign-in lock-out and refresh-token rotation with explicit clients and clocks, over a real
// database: loopback gives every HTTP test the same address, and the reuse interval is in seconds.
#include "test_support.h"

#include "db/migrations.h"
#include "db/sqlite_database.h"
#include "http/auth_request_parser.h"
#include "http/error_mapper.h"
#include "repo/user_repository.h"
#include "service/auth_service.h"
#include "service/login_throttle.h"
#include "util/crypto.h"
#include "util/jwt.h"
#include "util/password_hasher.h"

#include <gtest/gtest.h>

namespace torv::backend::test {
namespace {

using Clock = LoginThrottle::Clock;
using std::chrono::seconds;

// Walks one throttle through a timeline, so the rows depend on each other and their order matters.
// The three failures at 0 s spend the pair's budget of 3, yet only half of the client's 6, so
// another email is still allowed. Three more at 2 s bring the client to 6, and then even an email
// it has never tried is refused.
TEST(LoginThrottle, BudgetsPerAddressAndClientAndPerClient)
{
    struct Attempt {
        const char* name;
        // Must not decrease from row to row, because the throttle keeps its state between them.
        int afterSeconds; // since the start of the scenario
        const char* email;
        const char* client;
        enum { Fail, Succeed, Check } what;
        // Only Check rows read this; the false in Fail and Succeed rows is filler.
        bool allowed; // for Check
    };
    // Budgets: 3 failures per (address, client), 6 per client across addresses.
    const Attempt attempts[] = {
        {"attacker fails once", 0, "owner@x.io", "10.0.0.66", Attempt::Fail, false},
        {"twice", 0, "owner@x.io", "10.0.0.66", Attempt::Fail, false},
        {"three times", 0, "owner@x.io", "10.0.0.66", Attempt::Fail, false},
        {"attacker must wait", 0, "owner@x.io", "10.0.0.66", Attempt::Check, false},
        {"owner from home is not affected", 0, "owner@x.io", "192.168.1.5", Attempt::Check, true},
        {"attacker may try another address", 0, "other@x.io", "10.0.0.66", Attempt::Check, true},
        {"the delay passes", 2, "owner@x.io", "10.0.0.66", Attempt::Check, true},
        {"attacker sprays other addresses", 2, "a@x.io", "10.0.0.66", Attempt::Fail, false},
        {"b", 2, "b@x.io", "10.0.0.66", Attempt::Fail, false},
        {"c", 2, "c@x.io", "10.0.0.66", Attempt::Fail, false},
        {"the client's budget is spent", 2, "d@x.io", "10.0.0.66", Attempt::Check, false},
        {"owner still signs in elsewhere", 2, "owner@x.io", "192.168.1.5", Attempt::Check, true},
        {"a success of his own clears the pair only", 2, "a@x.io", "10.0.0.66", Attempt::Succeed,
         false},
        {"not the client", 2, "d@x.io", "10.0.0.66", Attempt::Check, false},
        {"long quiet forgets everything", 2 + 31 * 60, "d@x.io", "10.0.0.66", Attempt::Check, true},
    };
    // The two arguments are the budgets the rows count against, so changing either shifts which
    // row is the first to be refused.
    LoginThrottle throttle(3, 6);
    const auto start = Clock::now();
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.name);
        // The time is computed, not slept for, so the 31 quiet minutes of the last row cost
        // nothing.
        const auto now = start + seconds(a.afterSeconds);
        switch (a.what) {
        case Attempt::Fail: throttle.recordFailure(a.email, a.client, now); break;
        case Attempt::Succeed: throttle.recordSuccess(a.email, a.client); break;
        case Attempt::Check: EXPECT_EQ(throttle.allowed(a.email, a.client, now), a.allowed); break;
        }
    }
}

// Covers guesses that come from a new client each time. No client fails more than once, so the
// budgets of 5 per pair and 50 per client are never reached, and only a count kept per email
// across clients can cause the refusal.
TEST(LoginThrottle, ManyClientsOnOneAddressAreSlowedNotLockedOut)
{
    LoginThrottle throttle(5, 50);
    const auto start = Clock::now();
    // This success comes before all failures and makes the client known for the email; the second
    // case below relies on it to get through while a new client waits.
    throttle.recordSuccess("owner@x.io", "192.0.2.10", start);
    auto clientNumber = [](int i) {
        // Spreads the number over the last two parts: 999 ends in 3 and 249, and 1000 ends in 4
        // and 0. Numbers below 62500 keep both parts under 250 and never repeat.
        return "10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250);
    };
    // Stops one failure short of the free allowance, so the next check sees the highest count that
    // must still cost nothing.
    for (int i = 0; i < kAccountWideFreeFailures - 1; ++i)
        throttle.recordFailure("owner@x.io", clientNumber(i), start);
    // Asked for a client with no failures of its own, so the answer depends on the email's count
    // alone.
    EXPECT_TRUE(throttle.allowed("owner@x.io", "203.0.113.1", start)) << "below the ceiling";
    // A thousand guesses, each from a fresh client.
    auto now = start;
    // One guess a second, which leaves now at start + 999 s. It is declared outside the loop
    // because the cases below measure from that last guess.
    for (int i = 0; i < 1000; ++i) {
        now = start + seconds(i);
        throttle.recordFailure("owner@x.io", clientNumber(1000 + i), now);
    }
    struct Case {
        const char* name;
        const char* client;
        // No failure is recorded between the cases, so each one counts from the same last guess.
        int afterSeconds; // after the last guess
        bool allowed;
    };
    const Case cases[] = {
        {"a new client waits", "203.0.113.1", 0, false},
        {"the owner's client does not", "192.0.2.10", 0, true},
        {"the wait never passes thirty seconds", "203.0.113.1",
         static_cast<int>(kAccountWideMaxDelaySeconds), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(throttle.allowed("owner@x.io", c.client, now + seconds(c.afterSeconds)),
                  c.allowed);
    }
}

// Each round brings a new email and a new client, so without a limit the three tables would grow
// to 20000 entries each. The third constructor argument caps each table at 1000.
TEST(LoginThrottle, MemoryStaysBoundedUnderASpray)
{
    LoginThrottle throttle(5, 50, 1000);
    const auto start = Clock::now();
    for (int i = 0; i < 20000; ++i) {
        const auto now = start + std::chrono::milliseconds(i);
        throttle.recordFailure("user" + std::to_string(i) + "@x.io",
                               "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250),
                               now);
    }
    EXPECT_LE(throttle.trackedEntries(), 3000u) << "three tables of at most 1000 each";
    // The newest entries are the ones kept.
    const auto last = start + std::chrono::milliseconds(20000);
    // The spray already recorded one failure for this pair at i = 19999 (19999 / 250 = 79,
    // remainder 249). Four more make the budget of 5, so the refusal below also proves that the
    // spray's entry was kept: four alone would not be enough.
    for (int i = 0; i < 4; ++i)
        throttle.recordFailure("user19999@x.io", "10.1.79.249", last);
    EXPECT_FALSE(throttle.allowed("user19999@x.io", "10.1.79.249", last));
}

// An AuthService on a real database, with the client given explicitly.
struct AuthFixture {
    // Members are built in the order they are declared, not in the order of this list. dir must
    // come before db, which opens a file under it, and auth must come last because its constructor
    // takes the others.
    AuthFixture()
        : db((dir.path / "auth.db").string(), 2)
        , jwt("0123456789abcdef0123456789abcdef")
        , hasher(PasswordHasher::Cost::Minimum)
        , throttle(5)
        , users(db)
        , counts(db)
        , auth(users, counts, jwt, hasher, throttle, AuthSettings{})
    {
        // Runs once all members exist, so the repositories are constructed before the tables are
        // there and are used only afterwards.
        db.with([](Connection& c) { applyMigrations(c); });
    }
    // Turns the outcome into the status an HTTP client would see. Parsing happens inside the try,
    // so a refused form becomes a status too; an exception that is not a DomainError leaves the
    // method and fails the test.
    int signIn(const std::string& email, const std::string& password, const std::string& client)
    {
        try {
            auth.signInWithPassword(parsePasswordGrant({{"email", email}, {"password", password}}),
                                    client);
            return 200;
        } catch (const DomainError& e) {
            return mapDomainError(e, ErrorFamily::Auth).status;
        }
    }

    TempDir dir;
    SqliteDatabase db;
    JwtCodec jwt;
    PasswordHasher hasher;
    LoginThrottle throttle;
    UserRepository users;
    RequestCountRepository counts;
    AuthService auth;
};

TEST(AuthRules, AStrangersFailuresDoNotLockTheOwnerOut)
{
    initCrypto();
    AuthFixture f;
    f.auth.signUp(parseSignUp({{"email", "owner@x.io"}, {"password", "correct horse"}}));
    // The fifth wrong guess still answers 400, because only four failures stand against the pair
    // when it is checked. The attempt after it is the first to be refused.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.signIn("owner@x.io", "wrong guess", "203.0.113.9"), 400);
    EXPECT_EQ(f.signIn("owner@x.io", "correct horse", "198.51.100.7"), 200) << "the owner's client";
    // The password is right this time, so 429 shows that the throttle decides before the password
    // can. It also shows that the owner's sign-in just above did not clear the stranger's pair.
    EXPECT_EQ(f.signIn("owner@x.io", "correct horse", "203.0.113.9"), 429)
        << "the stranger's client is slowed";
}

// Rotation with an explicit clock: the reuse interval is 10 s.
struct RotationFixture {
    RotationFixture()
        : db((dir.path / "rotation.db").string(), 2)
        , users(db)
    {
        // The tables must exist before the insert below, which goes through the second connection
        // to the same file.
        db.with([](Connection& c) { applyMigrations(c); });
        // The user that createSession("u1", ...) refers to in the tests.
        sql.execute("INSERT INTO users (id, email, password_hash, created_at, updated_at) "
                    "VALUES ('u1', 'u@x.io', 'h', 'now', 'now')");
    }
    static StoredRefreshToken token(const std::string& name)
    {
        // Hash and seed are derived from one name, so a test can tell from a returned seed which
        // token was answered: "t1" gives "hash-t1" and "seed-t1".
        return {"hash-" + name, "seed-" + name};
    }
    // Presents a token by its hash and offers next as its successor. The successor is only a
    // proposal: on a replay within the interval the answer carries the seed of a token stored
    // earlier.
    RefreshOutcome rotate(const std::string& presented, const std::string& next, std::int64_t at)
    {
        return users.rotateRefreshToken("hash-" + presented, token(next), at, 10);
    }

    TempDir dir;
    SqliteDatabase db;
    // A connection of its own to the same database file, for statements that go round the
    // repository. Its initializer needs dir.path, so it has to stay below dir.
    SqliteConnection sql{(dir.path / "rotation.db").string()};
    UserRepository users;
};

// The cases share one session and build on each other. A replay is measured from the moment the
// presented token was first rotated: t0 at 1000 is still answered at 1009, while t1, rotated at
// 1009, is a reuse at 1019, so exactly 10 s is already outside. That reuse also ends t2, which had
// never been presented.
TEST(AuthRules, RotationAnswersTheCurrentTokenWithinTheInterval)
{
    RotationFixture f;
    const std::string session = f.users.createSession("u1", RotationFixture::token("t0"));
    struct Case {
        const char* name;
        const char* presented;
        // The x names are proposals that must not be taken up; a "seed-x1" in an answer would mean
        // that a replay had issued another token.
        const char* next;
        std::int64_t at;
        RefreshOutcome::Kind kind;
        const char* answeredSeed;
    };
    using K = RefreshOutcome::Kind;
    const Case cases[] = {
        {"t0 rotates to t1", "t0", "t1", 1000, K::Rotated, "seed-t1"},
        {"t0 again at once answers t1", "t0", "x1", 1000, K::Rotated, "seed-t1"},
        {"t0 again 9 s later answers t1", "t0", "x2", 1009, K::Rotated, "seed-t1"},
        {"t1 rotates to t2", "t1", "t2", 1009, K::Rotated, "seed-t2"},
        {"a late t0 within its interval answers the newest", "t0", "x3", 1009, K::Rotated,
         "seed-t2"},
        {"unknown", "nope", "x4", 1009, K::NotFound, ""},
        {"t1 after its interval is a reuse", "t1", "x5", 1019, K::AlreadyUsed, ""},
        {"which revoked the family", "t2", "x6", 1019, K::AlreadyUsed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = f.rotate(c.presented, c.next, c.at);
        EXPECT_EQ(out.kind, c.kind);
        // A refused rotation has no seed or session to compare, so only its kind is checked.
        if (c.kind == K::Rotated) {
            EXPECT_EQ(out.seed, c.answeredSeed);
            EXPECT_EQ(out.sessionId, session);
            EXPECT_EQ(out.userId, "u1");
        }
    }
}

// A replay within the interval normally hands out the current token again, which needs its stored
// seed. With the seed gone only the hash is left, so the replay has to rotate once more and answer
// the new token.
TEST(AuthRules, ATokenStoredWithoutASeedIsRotatedOnReplay)
{
    RotationFixture f;
    f.users.createSession("u1", RotationFixture::token("t0"));
    ASSERT_EQ(f.rotate("t0", "t1", 1000).kind, RefreshOutcome::Kind::Rotated);
    // Clears the seed of t1, the current token, not of the t0 that is presented again.
    f.sql.execute("UPDATE refresh_tokens SET token_seed = NULL WHERE token_hash = 'hash-t1'");
    const auto replay = f.rotate("t0", "t2", 1001);
    EXPECT_EQ(replay.kind, RefreshOutcome::Kind::Rotated);
    EXPECT_EQ(replay.seed, "seed-t2");
    // Presents the token that the replay handed out, which shows that t2 was really stored as the
    // current one.
    EXPECT_EQ(f.rotate("t2", "t3", 1002).seed, "seed-t3");
}

} // namespace
} // namespace torv::backend::test
