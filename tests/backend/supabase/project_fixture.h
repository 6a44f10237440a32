#pragma once
#include "pg_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torv::backend::test {

// Two users with a session and a message each, and one AI guide, in a project database built
// from the migrations and the seed.
inline constexpr const char* kOwner = "11111111-1111-4111-8111-111111111111";
inline constexpr const char* kOther = "22222222-2222-4222-8222-222222222222";
inline constexpr const char* kOwnerSession = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
inline constexpr const char* kOtherSession = "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb";
inline constexpr long kOwnerMessage = 1;

// Who a statement runs as: the database role the API gateway switches to, and the JWT claims it
// hands over.
enum class Actor { Owner, OtherUser, Anon, ServiceRole };
const char* actorName(Actor actor);

// Expected outcome of a statement: it took effect on (or showed) the one row it names, it matched
// no row, or PostgreSQL refused it for lack of privilege or by a row-level security check.
enum class Outcome { Allowed, NoRows, Refused };
const char* outcomeName(Outcome outcome);

class ProjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Runs setup as the owner of the schema, then sql as actor, in a transaction that is rolled
    // back.
    static PgResult runAs(Actor actor, const std::string& sql, const std::string& setup = {},
                          const std::vector<std::optional<std::string>>& params = {});
    // What a statement's result says about its outcome.
    static Outcome outcomeOf(const PgResult& result);

    static std::unique_ptr<PgSession> db_;
    static std::string setupError_;
};

} // namespace torv::backend::test
