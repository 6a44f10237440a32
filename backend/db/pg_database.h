#pragma once
#include "db/database.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace torv::backend {

// One libpq session. Every statement is prepared once per session (keyed by its text and the
// types of its parameters) and run with bound parameters; "?" placeholders become $1, $2, ...
class PgConnection final : public Connection {
public:
    explicit PgConnection(const std::string& url);
    ~PgConnection() override;

    const SqlDialect& dialect() const override;
    void execScript(const std::string& sql) override;
    std::vector<DbRow> query(const std::string& sql,
                             const std::vector<DbValue>& params = {}) override;
    int execute(const std::string& sql, const std::vector<DbValue>& params = {}) override;

    // After a lost connection or a unit of work that left a transaction open: makes the session
    // usable again for the next lease.
    void recover();
    // Before a lease: notices a session the server ended while it sat in the pool (a restart
    // sends its sessions a farewell and closes them), so that the first statement of the lease
    // goes to a fresh session instead of failing.
    void checkAlive();

private:
    struct Result;
    Result run(const std::string& sql, const std::vector<DbValue>& params);
    Result runOnce(const std::string& sql, const std::vector<DbValue>& params);
    const std::string& prepared(const std::string& sql, const std::vector<DbValue>& params);
    // Runs one statement. When the session (not the statement) fails and nothing of an open
    // transaction is lost by it, the statement is run once more on a fresh session: only those
    // that read or begin a transaction, since a write that failed with its session may or may not
    // have been done.
    template <class F> auto withSession(const std::string& sql, F statement);
    // A fresh session in place of a broken one; throws DbError Unavailable when the database
    // cannot be reached (and, for a moment after such a failure, without trying again).
    void reconnect();
    [[noreturn]] void fail(pg_result* res);

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> statements_; // key -> prepared statement name
    int nextStatement_ = 0;
    // The session failed inside a transaction: every later statement of the lease fails too,
    // rather than running outside the transaction on a fresh session.
    bool lostInTransaction_ = false;
    std::chrono::steady_clock::time_point lastFailedConnect_{};
};

// Opens a libpq session or throws DbError with libpq's reason.
pg_conn* connectPostgres(const std::string& url);

// The same server and user as url (any form libpq reads), another database: libpq key=value text.
std::string postgresUrlWithDatabase(const std::string& url, const std::string& database);

class PgDatabase final : public Database {
public:
    PgDatabase(const std::string& url, size_t poolSize);
    ~PgDatabase() override;

    void watchTeardowns(std::function<void()> onChange) override;

protected:
    Connection* acquire() override;
    void release(Connection* connection) override;

private:
    void listen(std::function<void()> onChange);

    std::string url_;
    std::vector<std::unique_ptr<PgConnection>> all_;
    std::vector<PgConnection*> free_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::atomic<bool> stopping_{false};
    std::thread listener_;
};

} // namespace torv::backend
