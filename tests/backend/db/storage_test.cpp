// The two storages seen through Connection: the same statements give the same values and the same
// error kinds, which is what lets every repository write one SQL text for both.
#include "db/pg_database.h"
#include "db/sqlite_database.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace torv::backend::test {
namespace {

// Each storage the run can reach, with a fresh database.
struct Storage {
    std::string name;
    // Owned here and kept open for a whole test, so the tables one statement creates are there for
    // the next.
    std::unique_ptr<Connection> connection;
};

// Each test builds its own Storages and so shares no tables with another test. SQLite is always in
// the list; PostgreSQL joins it only when TestDatabase is enabled, so a run without it still
// checks the SQLite side.
class Storages {
public:
    Storages()
    {
        // The file can go in dir_ already, because members are constructed before the
        // constructor's body runs.
        all.push_back(
            {"sqlite", std::make_unique<SqliteConnection>((dir_.path / "storage.db").string())});
        if (TestDatabase::enabled()) {
            // Must come before the connection, which takes its address from pg_->url(). As a
            // member rather than a local, the database object outlives the constructor.
            pg_ = std::make_unique<TestDatabase>(TestDatabase::Start::Empty);
            all.push_back({"postgres", std::make_unique<PgConnection>(pg_->url())});
        }
    }
    std::vector<Storage> all;

private:
    TempDir dir_;
    std::unique_ptr<TestDatabase> pg_;
};

TEST(Storage, BoundValuesComeBackAlike)
{
    Storages storages;
    struct Case {
        const char* name;
        const char* sql;
        std::vector<DbValue> params;
        DbValue expected;
    };
    const Case cases[] = {
        {"integer", "SELECT ? + 1", {std::int64_t{41}}, std::int64_t{42}},
        {"largest integer", "SELECT ?", {std::int64_t{INT64_MAX}}, std::int64_t{INT64_MAX}},
        {"real", "SELECT ? * 2", {2.25}, 4.5},
        {"text", "SELECT ?", {std::string("Grüße, 'quoted'")}, std::string("Grüße, 'quoted'")},
        {"null", "SELECT COALESCE(?, 'none')", {nullptr}, std::string("none")},
        {"a question mark in quotes is not a parameter",
         "SELECT '?' || ?",
         {std::string("x")},
         std::string("?x")},
        {"count", "SELECT COUNT(*) FROM (SELECT 1 UNION ALL SELECT 2) AS two", {}, std::int64_t{2}},
        {"comparison",
         "SELECT CASE WHEN ? > 1 THEN 1 ELSE 0 END",
         {std::int64_t{5}},
         std::int64_t{1}},
    };
    for (auto& storage : storages.all) {
        SCOPED_TRACE(storage.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const auto rows = storage.connection->query(c.sql, c.params);
            // ASSERT rather than EXPECT: with no rows, the rows[0] below would read past the end.
            ASSERT_EQ(rows.size(), 1u);
            // Compares the held type as well as the value, so the integer 42 coming back as 42.0
            // fails. The real case can be compared exactly because 2.25 * 2 = 4.5 has no rounding
            // in binary.
            EXPECT_EQ(rows[0].at(0), c.expected);
        }
    }
}

TEST(Storage, ConstraintErrorsHaveTheSameKind)
{
    Storages storages;
    struct Case {
        const char* name;
        const char* sql;
        DbError::Kind kind;
    };
    // Each INSERT breaks just one constraint, so the expected kind is unambiguous: row 2 is valid
    // except for parent 99, and row 4 except for size -1.
    const Case cases[] = {
        {"unique", "INSERT INTO child (id, parent_id, name, size) VALUES (1, 1, 'b', 1)",
         DbError::Kind::Unique},
        {"foreign key", "INSERT INTO child (id, parent_id, name, size) VALUES (2, 99, 'c', 1)",
         DbError::Kind::ForeignKey},
        {"not null", "INSERT INTO child (id, parent_id, name, size) VALUES (3, 1, NULL, 1)",
         DbError::Kind::NotNull},
        {"check", "INSERT INTO child (id, parent_id, name, size) VALUES (4, 1, 'd', -1)",
         DbError::Kind::Check},
        {"syntax", "INSERT INTO child VALUES (", DbError::Kind::Other},
    };
    for (auto& storage : storages.all) {
        SCOPED_TRACE(storage.name);
        auto& c = *storage.connection;
        // SQLite ignores REFERENCES unless this is switched on for the connection, and the switch
        // has no effect inside a transaction, so it runs first and on its own.
        if (c.dialect().engine == SqlDialect::Engine::Sqlite)
            c.execScript("PRAGMA foreign_keys=ON");
        // Parent 1 and child 1 are what the cases lean on: the unique case repeats child id 1, and
        // the others need parent 1 to exist.
        c.execScript("CREATE TABLE parent (id BIGINT PRIMARY KEY);"
                     "CREATE TABLE child (id BIGINT PRIMARY KEY, parent_id BIGINT NOT NULL "
                     "REFERENCES parent(id), name TEXT NOT NULL, size BIGINT CHECK (size >= 0));"
                     "INSERT INTO parent (id) VALUES (1);"
                     "INSERT INTO child (id, parent_id, name, size) VALUES (1, 1, 'a', 1);");
        for (const auto& k : cases) {
            SCOPED_TRACE(k.name);
            try {
                c.execute(k.sql);
                // Reached only if the statement was accepted. It records the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_EQ(static_cast<int>(e.kind), static_cast<int>(k.kind)) << e.what();
            }
        }
        // A failed statement inside a transaction rolls back all of it.
        EXPECT_THROW(c.transaction([&] {
            // Valid by itself; the duplicate child row after it throws, and the rollback has to
            // take this row away too.
            c.execute("INSERT INTO parent (id) VALUES (2)");
            c.execute(cases[0].sql);
        }),
                     DbError);
        // Only the parent from the set-up may remain; a count of 2 would mean the insert outlived
        // its transaction.
        EXPECT_EQ(c.query("SELECT COUNT(*) FROM parent").at(0).at(0), DbValue(std::int64_t{1}));
    }
}

} // namespace
} // namespace torv::backend::test
