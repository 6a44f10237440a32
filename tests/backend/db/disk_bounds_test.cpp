// What the server leaves on disk stays bounded: the access log rotates by size, and the database's
// write-ahead log is checkpointed and truncated however the writes and reads interleave.
#include "test_support.h"

#include "db/sqlite_database.h"
#include "http/access_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace torv::backend::test {
namespace {

namespace fs = std::filesystem;

std::uintmax_t sizeOr0(const fs::path& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

int lineCount(const fs::path& path)
{
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

TEST(AccessLogRotation, KeepsAFewFilesOfBoundedSize)
{
    struct Case {
        const char* name;
        std::uint64_t maxBytes;
        int keptFiles;
        int requests;
    };
    const Case cases[] = {
        {"three kept files", 2000, 3, 400},
        {"one kept file", 2000, 1, 400},
        {"none kept: the current file only", 2000, 0, 400},
        {"lines larger than the cap still land one per file", 10, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir.path / "access.log";
        {
            AccessLog log(AccessLog::Target::File, path.string(), c.maxBytes, c.keptFiles);
            for (int i = 0; i < c.requests; ++i)
                log.write(AccessRecord{"GET", "/rest/v1/teardowns", 200, 1234,
                                       std::chrono::milliseconds(3)});
        }
        int lines = 0;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            ++files;
            lines += lineCount(entry.path());
            if (c.maxBytes > 100) {
                EXPECT_LE(entry.file_size(), c.maxBytes) << entry.path();
            } else {
                EXPECT_EQ(lineCount(entry.path()), 1) << entry.path();
            }
        }
        EXPECT_EQ(files, c.keptFiles + 1);
        EXPECT_FALSE(fs::exists(fs::path(path.string() + "." + std::to_string(c.keptFiles + 1))));
        // The newest lines are the ones kept: the current file ends with the last request.
        EXPECT_GT(lineCount(path), 0);
        EXPECT_LT(lines, c.requests);
    }
}

TEST(AccessLogRotation, AnExistingLogCountsTowardsTheCap)
{
    TempDir dir;
    const fs::path path = dir.path / "access.log";
    std::ofstream(path) << std::string(1500, 'x') << "\n";
    {
        AccessLog log(AccessLog::Target::File, path.string(), 1600, 2);
        for (int i = 0; i < 3; ++i)
            log.write(AccessRecord{"POST", "/auth/v1/token", 400, 80, {}});
    }
    EXPECT_EQ(sizeOr0(fs::path(path.string() + ".1")), 1501u) << "the old content moved aside";
    EXPECT_EQ(lineCount(path), 3);
}

// Writers and overlapping readers for a while: SQLite's passive checkpoint alone never finishes
// while readers overlap, and the log's file keeps the size of its largest moment.
TEST(WalBound, StaysWithinTheLimitUnderInterleavedReads)
{
    if (TestDatabase::enabled())
        GTEST_SKIP() << "the SQLite write-ahead log; the PostgreSQL run has no SQLite file";
    TempDir dir;
    const auto dbPath = (dir.path / "wal.db").string();
    const auto walPath = fs::path(dbPath + "-wal");
    WalLimits limits;
    limits.truncatePages = 128;
    limits.journalSizeLimitBytes = 256 * 1024;
    SqliteDatabase db(dbPath, 3, limits);
    db.with([](Connection& c) {
        c.execScript("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
    });

    std::atomic<bool> writing{true};
    std::thread reader([&] {
        while (writing) {
            db.with([](Connection& c) {
                c.readTransaction(
                    [&] { c.query("SELECT COUNT(*), MAX(length(body)) FROM notes"); });
            });
        }
    });
    constexpr int kRows = 2000;
    const std::string body(3000, 'n');
    std::uintmax_t largest = 0;
    for (int i = 0; i < kRows; ++i) {
        db.with([&](Connection& c) {
            c.transaction([&] { c.execute("INSERT INTO notes (body) VALUES (?)", {body}); });
        });
        largest = std::max(largest, sizeOr0(walPath));
    }
    writing = false;
    reader.join();

    // About 6 MB were written; the log never held much more than the truncation point (128 pages
    // of 4 KiB, plus the commits that arrive while it waits for readers).
    const std::uintmax_t bound = 128 * 4096 + 1024 * 1024;
    EXPECT_LE(largest, bound);
    EXPECT_LE(sizeOr0(walPath), bound);
    const auto rows = db.with([](Connection& c) { return c.query("SELECT COUNT(*) FROM notes"); });
    EXPECT_EQ(std::get<std::int64_t>(rows.at(0).at(0)), kRows);
}

// Another program holding the SQLite file's write lock past the busy time-out: the database is
// there but not free, so a write is answered 503 with Retry-After (and changes nothing) in the
// path's shape, and goes through once the lock is let go.
TEST(SqliteBusy, AWriteLockHeldElsewhereIs503)
{
    if (TestDatabase::enabled())
        GTEST_SKIP() << "about the SQLite file";
    LiveServer server;
    const auto me = server.signUp();
    const auto insert = [&] {
        return server.callAs(
            me.accessToken, "POST", "/rest/v1/chat_sessions",
            nlohmann::json{{"teardown_id", 1}, {"title", "Busy"}, {"total_steps", 3}}.dump());
    };
    {
        SqliteConnection other((server.dataDir() / "torvane.db").string());
        other.execScript("BEGIN IMMEDIATE");
        const auto reply = insert();
        EXPECT_EQ(reply.status, 503) << reply.body;
        EXPECT_EQ(reply.header("Retry-After"), "2");
        EXPECT_EQ(reply.json.value("code", ""), "PGRST000") << reply.body;
        other.execScript("ROLLBACK");
    }
    EXPECT_EQ(insert().status, 201);
    const auto rows = server.callAs(me.accessToken, "GET", "/rest/v1/chat_sessions?select=id");
    EXPECT_EQ(rows.json.size(), 1u) << rows.body;
}

} // namespace
} // namespace torv::backend::test
