// The committed files of the hosted project: the seed and the search's word tables are what the
// generator writes, values survive the generator's quoting, and the migrations build a project
// from nothing, the same every time.
#include "pg_session.h"
#include "search_words_sql.h"
#include "seed/sample_library.h"
#include "seed_sql.h"
#include "supabase_test_database.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace torv::backend::test {
namespace {

TEST(SupabaseSeed, CommittedSeedIsTheGeneratorsOutput)
{
    const auto committed = readTextFile(std::filesystem::path(TORV_SUPABASE_DIR) / "seed.sql");
    EXPECT_TRUE(committed == seedSql(sampleLibrary()))
        << "backend/supabase/seed.sql is stale: regenerate it with supabase-seed "
           "(see backend/supabase/README.md)";
}

std::filesystem::path searchMigration()
{
    for (const auto& file : migrationFiles()) {
        if (file.filename().string().ends_with("_search.sql"))
            return file;
    }
    return {};
}

TEST(SupabaseSearchWords, CommittedWordTablesAreTheGeneratorsOutput)
{
    const auto file = searchMigration();
    ASSERT_FALSE(file.empty());
    const auto committed = readTextFile(file);
    EXPECT_TRUE(committed == withSearchWords(committed))
        << file.filename().string()
        << " holds stale word tables: rewrite them with supabase-seed --search-words "
           "(see backend/supabase/README.md)";
}

// The section is found by its two marker comments; a migration that lost one, or holds the
// section twice, is refused rather than given a second copy.
TEST(SupabaseSearchWords, RewritesOnlyASingleMarkedSection)
{
    const auto section = searchWordsSql();
    const auto firstLine = section.substr(0, section.find('\n') + 1);
    const auto lastLine = section.substr(section.rfind('\n', section.size() - 2) + 1);
    EXPECT_EQ(withSearchWords("before;\n" + firstLine + "stale;\n" + lastLine + "after;\n"),
              "before;\n" + section + "after;\n");
    EXPECT_THROW(withSearchWords("no section;\n"), std::invalid_argument);
    EXPECT_THROW(withSearchWords(firstLine + "stale;\n"), std::invalid_argument);
    EXPECT_THROW(withSearchWords(section + section), std::invalid_argument);
}

TEST(SupabaseSeed, HostedStepsCarryNoServerPlaceholder)
{
    const auto seed = seedSql(sampleLibrary());
    EXPECT_EQ(seed.find("{{"), std::string::npos);
    const auto withMedia = seedSql(sampleLibrary(), "https://media.example");
    EXPECT_NE(withMedia.find("\"img_url\":\"https://media.example/guide-media/"),
              std::string::npos);
    EXPECT_EQ(withMedia.find("{{"), std::string::npos);
}

// Every value reaches PostgreSQL exactly as written, however it is made.
TEST(SupabaseSeed, LiteralsHoldTextExactly)
{
    PgSession db(clusterUrl());
    ASSERT_TRUE(db.connected()) << db.connectionError();
    const char* texts[] = {
        "",
        "plain",
        "it's",
        "''",
        "back\\slash \\' \\\\",
        "'); drop table public.teardowns; --",
        "$$ $tag$ dollar",
        "line\nbreak\ttab\r",
        "E'\\x41'",
        "Ärzte «Gerät» \xe2\x80\x99 \xf0\x9f\x94\xa7",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto result = db.run("select " + sqlLiteral(text));
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.scalar(), text);
    }
    EXPECT_THROW(sqlLiteral(std::string("a\0b", 3)), std::invalid_argument);
}

// What the schema consists of, in a form two databases can be compared by.
std::string schemaOutline(PgSession& db)
{
    const auto result = db.run(R"SQL(
select string_agg(line, E'\n' order by line) from (
  select format('column %s.%s.%s %s %s %s', table_schema, table_name, column_name, data_type,
                is_nullable, coalesce(column_default, '')) as line
  from information_schema.columns where table_schema in ('public', 'teardown_search')
  union all
  select format('policy %s.%s %s %s %s %s %s', schemaname, tablename, policyname, cmd, roles,
                coalesce(qual, ''), coalesce(with_check, ''))
  from pg_policies
  union all
  select format('grant %s.%s %s %s', table_schema, table_name, grantee, privilege_type)
  from information_schema.role_table_grants where table_schema in ('public', 'teardown_search')
  union all
  select format('column grant %s.%s.%s %s %s', table_schema, table_name, column_name, grantee,
                privilege_type)
  from information_schema.column_privileges where table_schema = 'public'
  union all
  select format('routine %s.%s %s', routine_schema, routine_name, security_type)
  from information_schema.routines where routine_schema in ('public', 'teardown_search')
  union all
  select format('index %s', indexdef) from pg_indexes
  where schemaname in ('public', 'teardown_search')
  union all
  select format('trigger %s on %s', tgname, tgrelid::regclass) from pg_trigger
  where not tgisinternal
  union all
  select format('rows %s', (select count(*) from public.teardowns))
  union all
  select format('index words %s', (select count(*) from teardown_search.doc_words))
) outline
)SQL");
    return result.ok() ? result.scalar() : "error: " + result.error;
}

// Each database is made from nothing but the platform's own objects, the migrations in order and
// the seed; two of them come out the same.
TEST(SupabaseMigrations, BuildTheSameProjectFromNothingTwice)
{
    ASSERT_FALSE(migrationFiles().empty());
    std::string first;
    for (const char* name : {"project_first", "project_second"}) {
        SCOPED_TRACE(name);
        const auto project = createProjectDatabase(name);
        ASSERT_TRUE(project.error.empty()) << project.error;
        PgSession db(project.url);
        ASSERT_TRUE(db.connected()) << db.connectionError();
        const auto outline = schemaOutline(db);
        EXPECT_NE(outline.find("policy public.chat_messages"), std::string::npos) << outline;
        EXPECT_NE(outline.find("rows 52"), std::string::npos) << outline;
        if (first.empty())
            first = outline;
        else
            EXPECT_EQ(outline, first);
    }
}

// The seed applied again to a project that has it updates the sample guides in place.
TEST(SupabaseSeed, AppliesAgainOverItself)
{
    const auto project = createProjectDatabase("project_reseeded");
    ASSERT_TRUE(project.error.empty()) << project.error;
    PgSession db(project.url);
    const auto changed = db.run("update public.teardowns set title = 'Renamed Q1 Teardown' "
                                "where id = 1; insert into public.teardowns (title, content_json) "
                                "values ('Zorblax Q7 Battery Replacement', '{}')");
    ASSERT_TRUE(changed.ok()) << changed.error;
    const auto again = db.run(readTextFile(std::filesystem::path(TORV_SUPABASE_DIR) / "seed.sql"));
    ASSERT_TRUE(again.ok()) << again.error;
    const auto rows = db.run("select count(*), max(title) filter (where id = 1), "
                             "(select count(*) from public.search_teardowns('renamed q1', 8)) "
                             "from public.teardowns");
    ASSERT_TRUE(rows.ok()) << rows.error;
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "53");
    EXPECT_EQ(rows.rows[0][1], "iPhone 13 Battery Replacement");
    EXPECT_EQ(rows.rows[0][2], "0");
}

// Row-level security is on for every table an API role can reach, so no table is open by
// oversight.
TEST(SupabaseMigrations, EveryReachableTableHasRowLevelSecurity)
{
    const auto project = createProjectDatabase("project_security");
    ASSERT_TRUE(project.error.empty()) << project.error;
    PgSession db(project.url);
    const auto result = db.run(R"SQL(
select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace
where n.nspname = 'public' and c.relkind = 'r' and not c.relrowsecurity
order by 1
)SQL");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.rows.empty()) << result.scalar();
}

} // namespace
} // namespace torv::backend::test
