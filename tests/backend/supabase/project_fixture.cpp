/*
 * Opens a project database for a test suite, fills it with two users' data and runs statements in
 * it as a chosen API role. SetUpTestSuite keeps any failure in setupError_, and SetUp turns that
 * into a failure of each test. runAs wraps its statement in a transaction that it rolls back, so
 * tests sharing db_ start from the same rows. outcomeOf then reduces a result to one of three
 * outcomes.
 */
#include "project_fixture.h"

#include "supabase_test_database.h"

namespace torv::backend::test {

std::unique_ptr<PgSession> ProjectTest::db_;
std::string ProjectTest::setupError_;

const char* actorName(Actor actor)
{
    switch (actor) {
    case Actor::Owner: return "owner";
    case Actor::OtherUser: return "other user";
    case Actor::Anon: return "anon";
    case Actor::ServiceRole: return "service role";
    }
    return "?";
}

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Allowed: return "allowed";
    case Outcome::NoRows: return "no rows";
    case Outcome::Refused: return "refused";
    }
    return "?";
}

void ProjectTest::SetUpTestSuite()
{
    if (db_)
        return;
    const auto project = createProjectDatabase("project_rules");
    if (!project.error.empty()) {
        setupError_ = project.error;
        return;
    }
    db_ = std::make_unique<PgSession>(project.url);
    // The auth service inserts users; the sign-up trigger gives each a profile.
    const std::string fixture =
        std::string("insert into auth.users (id, email) values ('") + kOwner +
        "', 'owner@example.org'), ('" + kOther +
        "', 'other@example.org');\n"
        "insert into public.chat_sessions (id, user_id, teardown_id, source, title, total_steps) "
        "values ('" +
        kOwnerSession + "', '" + kOwner + "', 1, 'verified', 'iPhone 13 Battery', 9), ('" +
        kOtherSession + "', '" + kOther +
        "', 6, 'verified', 'Google Pixel 8 Battery', 8);\n"
        "insert into public.chat_messages (id, session_id, user_id, role, content) values (" +
        std::to_string(kOwnerMessage) + ", '" + kOwnerSession + "', '" + kOwner +
        "', 'user', 'Which pick?'), (2, '" + kOtherSession + "', '" + kOther +
        "', 'user', 'How hot?');\n"
        "select setval(pg_get_serial_sequence('public.chat_messages', 'id'), 2);\n"
        "insert into public.ai_guides (id, model_key, device_name, title, content_json, "
        "created_by) values (1, 'pixel 9', 'Pixel 9', 'Pixel 9 Battery Replacement', '{}', '" +
        kOther +
        "');\n"
        "select setval(pg_get_serial_sequence('public.ai_guides', 'id'), 1);\n";
    // Inserting explicit ids does not advance a sequence, so the fixture calls setval: the next
    // message without an id gets 3 and the next guide 2, not a duplicate key.
    if (const auto added = db_->run(fixture); !added.ok())
        setupError_ = "fixture: " + added.error;
}

void ProjectTest::TearDownTestSuite() { db_.reset(); }

void ProjectTest::SetUp()
{
    ASSERT_TRUE(setupError_.empty()) << setupError_;
    ASSERT_TRUE(db_ && db_->connected());
}

PgResult ProjectTest::runAs(Actor actor, const std::string& sql, const std::string& setup,
                            const std::vector<std::optional<std::string>>& params)
{
    const auto begun = db_->run("begin");
    EXPECT_TRUE(begun.ok()) << begun.error;
    // Runs before the role switch, so setup can write rows that the actor itself may not.
    if (!setup.empty()) {
        const auto prepared = db_->run(setup);
        EXPECT_TRUE(prepared.ok()) << prepared.error;
    }
    std::string role;
    std::string claims;
    switch (actor) {
    case Actor::Owner:
    case Actor::OtherUser:
        role = "authenticated";
        // Both users share one database role; only sub tells them apart.
        claims = std::string(R"({"sub":")") + (actor == Actor::Owner ? kOwner : kOther) +
                 R"(","role":"authenticated","aud":"authenticated"})";
        break;
    case Actor::Anon:
        role = "anon";
        claims = R"({"role":"anon"})";
        break;
    case Actor::ServiceRole:
        role = "service_role";
        claims = R"({"role":"service_role"})";
        break;
    }
    // The role and, through the third argument true, the claims last only for this transaction, so
    // the next runAs starts without them.
    db_->run("set local role " + role);
    db_->run("select set_config('request.jwt.claims', $1, true)", {claims});
    auto result = params.empty() ? db_->run(sql) : db_->run(sql, params);
    // Also ends a transaction that a refused statement has aborted; until then PostgreSQL would
    // reject every further query on this connection.
    db_->run("rollback");
    return result;
}

Outcome ProjectTest::outcomeOf(const PgResult& result)
{
    if (!result.ok())
        return Outcome::Refused;
    // For a select, affected is the number of rows returned, so a row hidden by a policy counts as
    // NoRows, like an update that matches nothing.
    return result.affected > 0 ? Outcome::Allowed : Outcome::NoRows;
}

} // namespace torv::backend::test
