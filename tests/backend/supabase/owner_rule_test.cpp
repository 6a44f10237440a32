// The owner rules of the hosted schema, checked at the SQL level with the roles and JWT claims the
// platform's API gateway uses: what each caller sees and may change in each table.
#include "project_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace torv::backend::test {
namespace {

// These copies are std::string because the fixture's constants are plain char pointers, and two
// pointers cannot be joined with +. Here "... id = '" + kOwnerId builds the SQL text directly.
const std::string kOwnerId = kOwner;
const std::string kOtherId = kOther;
const std::string kOwnerSessionId = kOwnerSession;
const std::string kOtherSessionId = kOtherSession;
// The message id is a number, so it becomes the text "1" and goes into the SQL without quotes,
// unlike the uuid ids.
const std::string kOwnerMessageId = std::to_string(kOwnerMessage);

// One statement per operation, each naming one row that belongs to the owner (the library has no
// owner: its rows belong to everyone).
struct TableStatements {
    std::string select;
    std::string insert;
    std::string update;
    std::string remove;
    // The empty default lets the tables that need no preparation leave this member out of their
    // designated initialisers.
    std::string insertSetup = {}; // run first as the schema owner, so that the insert has room
};

enum class Op { Select, Insert, Update, Delete };

const char* opName(Op op)
{
    // With no default label, a compiler that checks switches over enums can point out an Op added
    // later without a name here. The "?" below is reached only by a value outside the enumerators.
    switch (op) {
    case Op::Select: return "select";
    case Op::Insert: return "insert";
    case Op::Update: return "update";
    case Op::Delete: return "delete";
    }
    return "?";
}

// Builds the four statements for one table. A name that matches no branch gets the chat_messages
// statements at the end, so a new table in the matrix needs its own branch first, or its row would
// test chat_messages instead.
TableStatements statementsFor(const std::string& table)
{
    // Both library tables share their select, update and delete. Only the insert differs, as the
    // one for ai_guides also fills model_key and device_name.
    if (table == "teardowns" || table == "ai_guides") {
        const std::string t = "public." + table;
        return {.select = "select id from " + t + " where id = 1",
                .insert = table == "teardowns"
                              ? "insert into " + t + " (title, content_json) values ('x', '{}')"
                              : "insert into " + t +
                                    " (model_key, device_name, title, content_json) values ('x', "
                                    "'x', 'x', '{}')",
                .update = "update " + t + " set title = 'x' where id = 1",
                .remove = "delete from " + t + " where id = 1"};
    }
    if (table == "profiles") {
        // The insert reuses the owner's own id, so insertSetup first removes the profile that
        // already has it. The transaction is rolled back afterwards, which brings that profile
        // back for the next statement.
        return {.select = "select id from public.profiles where id = '" + kOwnerId + "'",
                .insert = "insert into public.profiles (id, email) values ('" + kOwnerId +
                          "', 'owner@example.org')",
                .update = "update public.profiles set email = 'new@example.org' where id = '" +
                          kOwnerId + "'",
                .remove = "delete from public.profiles where id = '" + kOwnerId + "'",
                .insertSetup = "delete from public.profiles where id = '" + kOwnerId + "'"};
    }
    if (table == "chat_sessions") {
        const std::string row = " where id = '" + kOwnerSessionId + "'";
        // The insert names the owner in user_id, so the same text run as another user is an
        // attempt to write in the owner's name. It gives no id, because a client that chooses one
        // is refused whoever it is.
        return {.select = "select id from public.chat_sessions" + row,
                .insert = "insert into public.chat_sessions (user_id, teardown_id, source, title, "
                          "total_steps) values ('" +
                          kOwnerId + "', 3, 'verified', 'iPhone 15 Pro Screen', 10)",
                .update = "update public.chat_sessions set current_step = 3" + row,
                .remove = "delete from public.chat_sessions" + row};
    }
    const std::string row = " where id = " + kOwnerMessageId;
    return {.select = "select id from public.chat_messages" + row,
            .insert = "insert into public.chat_messages (session_id, user_id, role, content) "
                      "values ('" +
                      kOwnerSessionId + "', '" + kOwnerId + "', 'user', 'And the screws?')",
            .update = "update public.chat_messages set content = 'edited'" + row,
            .remove = "delete from public.chat_messages" + row};
}

// One operation on one table, with the outcome expected for each of the three callers. The
// initialisers below are positional, so the order owner, other user, anon matters.
struct MatrixRow {
    const char* table;
    Op op;
    Outcome owner;
    Outcome otherUser;
    Outcome anon;
};

constexpr auto A = Outcome::Allowed;
constexpr auto N = Outcome::NoRows;
constexpr auto R = Outcome::Refused;

// N and R differ by how PostgreSQL applies the rules. Row-level security hides foreign rows from
// select, update and delete without an error, so the statement matches nothing: N. An insert has
// no existing row to hide, so it fails its check: R. Anon's update and delete are R because the
// table privilege itself is missing; hidden rows alone would give N.
const MatrixRow kOwnerMatrix[] = {
    // The library: everyone reads it, only the service role writes it.
    {"teardowns", Op::Select, A, A, A},
    {"teardowns", Op::Insert, R, R, R},
    {"teardowns", Op::Update, R, R, R},
    {"teardowns", Op::Delete, R, R, R},
    {"ai_guides", Op::Select, A, A, A},
    {"ai_guides", Op::Insert, R, R, R},
    {"ai_guides", Op::Update, R, R, R},
    {"ai_guides", Op::Delete, R, R, R},
    // A user's own rows: another user sees none of them and cannot write one in the owner's
    // name; anon reads nothing and writes nothing.
    {"profiles", Op::Select, A, N, N},
    {"profiles", Op::Insert, A, R, R},
    {"profiles", Op::Update, A, N, R},
    {"profiles", Op::Delete, A, N, R},
    {"chat_sessions", Op::Select, A, N, N},
    {"chat_sessions", Op::Insert, A, R, R},
    {"chat_sessions", Op::Update, A, N, R},
    {"chat_sessions", Op::Delete, A, N, R},
    {"chat_messages", Op::Select, A, N, N},
    {"chat_messages", Op::Insert, A, R, R},
    {"chat_messages", Op::Update, A, N, R},
    {"chat_messages", Op::Delete, A, N, R},
};

// Runs 20 matrix rows as 3 callers each, 60 statements in all. Each runs in its own rolled-back
// transaction, so a delete that succeeds for the owner does not take the row away from the next
// caller.
TEST_F(ProjectTest, OwnerMatrix)
{
    for (const auto& row : kOwnerMatrix) {
        const auto statements = statementsFor(row.table);
        const std::string& sql = row.op == Op::Select   ? statements.select
                                 : row.op == Op::Insert ? statements.insert
                                 : row.op == Op::Update ? statements.update
                                                        : statements.remove;
        // Setup goes with the insert only. Run before the select, update or delete on profiles, it
        // would remove the very row they name, and an expected A would turn into N.
        const std::string setup = row.op == Op::Insert ? statements.insertSetup : "";
        for (const auto& [actor, expected] :
             {std::pair{Actor::Owner, row.owner}, std::pair{Actor::OtherUser, row.otherUser},
              std::pair{Actor::Anon, row.anon}}) {
            SCOPED_TRACE(std::string(row.table) + " " + opName(row.op) + " as " + actorName(actor));
            const auto result = runAs(actor, sql, setup);
            // One side is wrapped in std::string so that the text is compared; two char pointers
            // would be compared by address. Comparing names rather than enum values also makes a
            // failure readable.
            EXPECT_EQ(outcomeName(outcomeOf(result)), std::string(outcomeName(expected)))
                << result.error;
            // 42501 is PostgreSQL's insufficient_privilege, raised both for a missing grant and
            // for a failed row-level security check. An insert stopped by something else, such as
            // a duplicate key (23505), does not count as a refusal.
            if (expected == Outcome::Refused) {
                EXPECT_EQ(result.sqlState, "42501") << result.error;
            } else {
                // One bound serves both remaining outcomes, 0 rows for N and 1 for A. It fails if
                // a statement reaches beyond the row it names.
                EXPECT_LE(result.affected, 1);
            }
        }
    }
}

// The service role stands for the server's own work (the seed, the guide-writing function): it
// reads and writes every row.
TEST_F(ProjectTest, ServiceRoleWritesEverything)
{
    for (const char* table :
         {"teardowns", "ai_guides", "profiles", "chat_sessions", "chat_messages"}) {
        const auto statements = statementsFor(table);
        for (const auto& [op, sql, setup] :
             {std::tuple{Op::Select, statements.select, std::string()},
              std::tuple{Op::Insert, statements.insert, statements.insertSetup},
              std::tuple{Op::Update, statements.update, std::string()},
              std::tuple{Op::Delete, statements.remove, std::string()}}) {
            SCOPED_TRACE(std::string(table) + " " + opName(op));
            const auto result = runAs(Actor::ServiceRole, sql, setup);
            EXPECT_TRUE(result.ok()) << result.error;
            // Success alone is not enough: an update whose row is hidden by a policy also ends
            // without an error, but with 0 rows affected.
            EXPECT_EQ(result.affected, 1);
        }
    }
    // There is no where clause, so the count shows that nothing is filtered: one session of each
    // user. The loop's inserts and deletes were rolled back and do not change it.
    EXPECT_EQ(runAs(Actor::ServiceRole, "select id from public.chat_sessions").rows.size(), 2u);
}

// Statements that break a rule other than whose row it is: a message or session moved to someone
// else, a value only the database assigns, a column or table clients do not reach. Each is
// refused.
TEST_F(ProjectTest, StatementsThatBreakARule)
{
    struct Case {
        const char* name;
        Actor actor;
        std::string sql;
    };
    // In the first cases the caller does own part of what is written. A message with the owner's
    // user_id but the other user's session would pass a rule that looked at user_id alone, so the
    // session has to be checked too. The later cases are about columns, another schema and a
    // sequence, where the owner of the row makes no difference.
    const Case cases[] = {
        {"message into another user's session", Actor::Owner,
         "insert into public.chat_messages (session_id, user_id, role, content) values ('" +
             kOtherSessionId + "', '" + kOwnerId + "', 'user', 'hi')"},
        {"message moved into another user's session", Actor::Owner,
         "update public.chat_messages set session_id = '" + kOtherSessionId +
             "' where id = " + kOwnerMessageId},
        {"message in the owner's session under one's own name", Actor::OtherUser,
         "insert into public.chat_messages (session_id, user_id, role, content) values ('" +
             kOwnerSessionId + "', '" + kOtherId + "', 'user', 'hi')"},
        {"session handed to another user", Actor::Owner,
         "update public.chat_sessions set user_id = '" + kOtherId + "' where id = '" +
             kOwnerSessionId + "'"},
        {"profile renamed to another user", Actor::Owner,
         "update public.profiles set id = '" + kOtherId + "' where id = '" + kOwnerId + "'"},
        {"session id chosen by the client", Actor::Owner,
         "insert into public.chat_sessions (id, title) values (gen_random_uuid(), 't')"},
        {"message id chosen by the client", Actor::Owner,
         "insert into public.chat_messages (id, session_id, role, content) values (99, '" +
             kOwnerSessionId + "', 'user', 'hi')"},
        {"creation time rewritten", Actor::Owner,
         "update public.chat_sessions set created_at = now() where id = '" + kOwnerSessionId + "'"},
        {"update time rewritten", Actor::Owner,
         "update public.profiles set updated_at = now() where id = '" + kOwnerId + "'"},
        {"search columns of the library", Actor::Anon, "select keywords from public.teardowns"},
        {"who asked for an AI guide", Actor::OtherUser, "select created_by from public.ai_guides"},
        {"the search's word index", Actor::Owner, "delete from teardown_search.doc_words"},
        {"ids drawn outside an insert", Actor::Anon,
         "select nextval(pg_get_serial_sequence('public.chat_messages', 'id'))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runAs(c.actor, c.sql);
        // Only this code passes. A statement that succeeds leaves sqlState empty, and one that
        // fails on a constraint carries a different code.
        EXPECT_EQ(result.sqlState, "42501") << result.error;
    }
}

// The reads the app sends, with their column lists, as the signed-in owner: each finds its row.
TEST_F(ProjectTest, TheAppsReadsSucceed)
{
    struct Case {
        const char* name;
        std::string sql;
    };
    // The library reads list their columns, since "select *" needs the privilege on every column
    // and keywords and created_by are refused to clients. The reads of profiles, sessions and
    // messages can use "*".
    const Case cases[] = {
        {"verified guide",
         "select id, title, difficulty, url, content_json from public.teardowns where id = 1"},
        {"ai guide",
         "select id, title, difficulty, content_json from public.ai_guides where id = 1"},
        {"ai guides by title pattern",
         "select id, title, difficulty from public.ai_guides where title ilike '%pixel%9%' "
         "limit 8"},
        {"search", "select id, title, difficulty, score from public.search_teardowns('iphone "
                   "13', 8)"},
        {"profile", "select * from public.profiles where id = '" + kOwnerId + "'"},
        {"open session for a guide",
         "select * from public.chat_sessions where teardown_id = 1 and status <> 'archived' "
         "order by updated_at desc nulls last limit 1"},
        {"recent sessions",
         "select * from public.chat_sessions order by updated_at desc nulls last limit 6"},
        {"messages of a session", "select * from public.chat_messages where session_id = '" +
                                      kOwnerSessionId + "' order by id asc nulls last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runAs(Actor::Owner, c.sql);
        EXPECT_TRUE(result.ok()) << result.error;
        // The recent-sessions read has no user filter, yet two sessions exist: finding one shows
        // that row-level security narrows it. The limits of 6 and 8 leave room for a surplus row
        // to show up.
        EXPECT_EQ(result.rows.size(), 1u);
    }
}

// The session insert the app sends: only the guide's columns; the owner, id, step, status and
// times come from the database.
TEST_F(ProjectTest, NewSessionTakesItsDefaults)
{
    // The id differs on every run, so the query returns whether it has the form of a uuid, 36 hex
    // digits and dashes, instead of its value.
    const auto result =
        runAs(Actor::Owner, "insert into public.chat_sessions (teardown_id, source, title, "
                            "cover_img, difficulty, total_steps) values (3, 'verified', 'iPhone "
                            "15 Pro Screen', null, 'Difficult', 10) returning user_id, "
                            "current_step, status, updated_at is not null, "
                            "id::text ~ '^[0-9a-f-]{36}$'");
    ASSERT_TRUE(result.ok()) << result.error;
    // Stops the test before front(), which is undefined on an empty vector.
    ASSERT_EQ(result.rows.size(), 1u);
    const auto& row = result.rows.front();
    // Values arrive as optional text, so the step is compared with "0" and a boolean with "t". A
    // NULL equals none of these strings and fails the check.
    EXPECT_EQ(row[0], kOwnerId);
    EXPECT_EQ(row[1], "0");
    EXPECT_EQ(row[2], "active");
    EXPECT_EQ(row[3], "t");
    EXPECT_EQ(row[4], "t");
}

// "updated_at" orders the recent list, so every change moves it, whatever the client sends.
TEST_F(ProjectTest, ChangesKeepUpdatedAtCurrent)
{
    for (const auto& [table, change] :
         {std::pair{"chat_sessions", "current_step = 4, status = 'completed'"},
          std::pair{"profiles", "email = 'moved@example.org'"}}) {
        SCOPED_TRACE(table);
        // The condition needs its parentheses because ?: binds more loosely than +. Each branch
        // opens the quote and the last line closes it, giving for profiles: where id =
        // '11111111-...'.
        const std::string row =
            std::string(" where ") +
            (std::string(table) == "profiles" ? "id = '" + kOwnerId : "id = '" + kOwnerSessionId) +
            "'";
        // The setup writes updated_at as the schema owner, since a client is refused that column.
        // The tested change does not mention it, and comparing with 2001 avoids depending on the
        // exact clock time.
        const auto result =
            runAs(Actor::Owner,
                  std::string("update public.") + table + " set " + change + row +
                      " returning updated_at > timestamptz '2001-01-01'",
                  std::string("update public.") + table + " set updated_at = '2000-01-01'" + row);
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_EQ(result.rows.size(), 1u);
        EXPECT_EQ(result.rows.front().front(), "t");
    }
}

TEST_F(ProjectTest, SignUpCreatesTheProfile)
{
    // Must differ from both fixture users, whose ids are already taken in auth.users.
    const std::string newcomer = "33333333-3333-4333-8333-333333333333";
    // The setup adds only the account, so a profile found afterwards was made by the database
    // itself. The service role reads it because neither fixture user would see a stranger's
    // profile.
    const auto result = runAs(
        Actor::ServiceRole, "select p.email from public.profiles p where p.id = '" + newcomer + "'",
        "insert into auth.users (id, email) values ('" + newcomer + "', 'new@example.org')");
    ASSERT_TRUE(result.ok()) << result.error;
    // scalar() is empty when there is no row, so a profile that was not created fails here as
    // well.
    EXPECT_EQ(result.scalar(), "new@example.org");
}

// A user's data goes with the account; the guides they had generated stay for everyone.
TEST_F(ProjectTest, DeletingAnAccountTakesItsRowsAlong)
{
    // Only the account is deleted directly. The counts are read as the service role, because to
    // another user the rows would be hidden and count as 0 even if they were still there.
    const auto result =
        runAs(Actor::ServiceRole,
              "select (select count(*) from public.profiles where id = '" + kOtherId +
                  "') + (select count(*) from public.chat_sessions where "
                  "user_id = '" +
                  kOtherId +
                  "') + (select count(*) from public.chat_messages where "
                  "user_id = '" +
                  kOtherId +
                  "'), (select count(*) from public.ai_guides where "
                  "created_by is null)",
              "delete from auth.users where id = '" + kOtherId + "'");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.rows.size(), 1u);
    // Three counts are added up, and as none can be negative, 0 means that profile, sessions and
    // messages are all gone.
    EXPECT_EQ(result.rows.front()[0], "0");
    // The fixture's single AI guide is still there, with created_by now null.
    EXPECT_EQ(result.rows.front()[1], "1");
}

} // namespace
} // namespace torv::backend::test
