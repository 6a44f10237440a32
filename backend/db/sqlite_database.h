#pragma once
#include "db/database.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace torv::backend {

// A cached prepared statement, reset and cleared when the handle goes away.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt)
        : stmt_(stmt)
    {
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept
        : stmt_(other.stmt_)
    {
        other.stmt_ = nullptr;
    }
    ~Statement();

    Statement& bind(int index, const DbValue& value);
    Statement& bindAll(const std::vector<DbValue>& values);
    bool step(); // true while a row is available
    int columnCount() const;
    DbValue column(int index) const;
    std::int64_t int64(int index) const;
    std::string text(int index) const;
    bool isNull(int index) const;

private:
    sqlite3_stmt* stmt_;
};

// Keeps the write-ahead log from growing without end. SQLite's own checkpoint after a commit is
// passive: while readers keep overlapping it never completes and the log only grows. Past
// truncatePages the pool holds new work back for a moment, waits for the work in progress and
// checkpoints with no reader in the way, truncating the log; journalSizeLimitBytes caps what an
// ordinary completed checkpoint leaves on disk.
struct WalLimits {
    int checkpointPages = 1000;
    int truncatePages = 4096; // 16 MiB of 4 KiB pages
    std::int64_t journalSizeLimitBytes = 8 * 1024 * 1024;
};

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path, WalLimits wal = {});
    ~SqliteConnection() override;

    const SqlDialect& dialect() const override;

    // For fixed schema text only (migrations): never pass anything built from a request.
    void execScript(const std::string& sql) override;
    Statement prepare(const std::string& sql);
    std::vector<DbRow> query(const std::string& sql,
                             const std::vector<DbValue>& params = {}) override;
    int execute(const std::string& sql, const std::vector<DbValue>& params = {}) override;
    std::int64_t lastInsertRowId() const;

    // Set after a commit that left the log longer than WalLimits::truncatePages; cleared here.
    bool takeTruncateDue() { return truncateDue_.exchange(false); }
    // Copies the whole log into the database and truncates it; succeeds when no one else reads.
    bool checkpointAndTruncate();

private:
    [[noreturn]] void fail() const;
    static int afterCommit(void* self, sqlite3* db, const char* schema, int pages);

    sqlite3* db_ = nullptr;
    WalLimits wal_;
    std::atomic<bool> truncateDue_{false};
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// The SQLite pool; a lease that leaves the log too long truncates it before the connection goes
// back.
class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& path, size_t poolSize, WalLimits wal = {});

protected:
    Connection* acquire() override;
    void release(Connection* connection) override;

private:
    void truncateAlone(SqliteConnection* connection);

    std::vector<std::unique_ptr<SqliteConnection>> all_;
    std::vector<SqliteConnection*> free_;
    std::mutex mutex_;
    std::condition_variable available_;
    size_t working_ = 0;      // leases out
    bool truncating_ = false; // new leases wait while the log is truncated
};

} // namespace torv::backend
