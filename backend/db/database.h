#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace torv::backend {

using DbValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using DbRow = std::vector<DbValue>;

// A failed statement. The constraint kinds are what callers act on; both databases report them
// the same way so the answers over HTTP do not depend on the storage.
class DbError : public std::runtime_error {
public:
    // UntextableValue: text with a NUL character. PostgreSQL cannot hold one, and SQLite refuses it
    // too so that both answer alike. ConnectionLost: the session failed, not the statement (the
    // database restarted or dropped it), and a fresh session could not take the statement over.
    // Unavailable: the database cannot be reached at all, or is too busy to answer in time. Both
    // are worth trying again shortly.
    enum class Kind {
        Other,
        Unique,
        ForeignKey,
        NotNull,
        Check,
        UntextableValue,
        ConnectionLost,
        Unavailable
    };
    DbError(Kind errorKind, const std::string& message)
        : std::runtime_error(message)
        , kind(errorKind)
    {
    }
    bool isUniqueViolation() const { return kind == Kind::Unique; }
    bool isForeignKeyViolation() const { return kind == Kind::ForeignKey; }
    bool isNotNullViolation() const { return kind == Kind::NotNull; }
    bool isCheckViolation() const { return kind == Kind::Check; }
    bool isUnavailable() const { return kind == Kind::ConnectionLost || kind == Kind::Unavailable; }
    Kind kind;
};

// What differs in the SQL the repositories write. Statements use "?" placeholders on both
// databases (the PostgreSQL connection numbers them), so only these few phrases vary.
struct SqlDialect {
    enum class Engine { Sqlite, Postgres };
    Engine engine;
    const char* beginWrite; // takes the write lock at once where the engine has one
    const char* beginRead;  // several reads that see one snapshot
    const char* forUpdate;  // locks the rows a SELECT reads, where the write lock does not already
    // Explicit ids do not advance the id sequence; it has to be moved past them.
    bool idSequences;
};

// One database session, used by one unit of work at a time.
class Connection {
public:
    virtual ~Connection() = default;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual const SqlDialect& dialect() const = 0;
    // For fixed schema text only (migrations): never pass anything built from a request.
    virtual void execScript(const std::string& sql) = 0;
    virtual std::vector<DbRow> query(const std::string& sql,
                                     const std::vector<DbValue>& params = {}) = 0;
    // Returns the number of rows changed.
    virtual int execute(const std::string& sql, const std::vector<DbValue>& params = {}) = 0;

    template <class F> auto transaction(F&& body)
    {
        return inTransaction(dialect().beginWrite, std::forward<F>(body));
    }
    template <class F> auto readTransaction(F&& body)
    {
        return inTransaction(dialect().beginRead, std::forward<F>(body));
    }

private:
    template <class F> auto inTransaction(const char* begin, F&& body)
    {
        execScript(begin);
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                execScript("COMMIT");
            } else {
                auto result = body();
                execScript("COMMIT");
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }
    // A rollback after a lost connection fails too; the first error is the one to report.
    void rollbackQuietly() noexcept;
};

// A small pool: each request borrows one connection for its whole unit of work.
class Database {
public:
    virtual ~Database() = default;

    // Never nested: the work must not borrow a second connection (the pool waits for leases to
    // come back).
    template <class F> auto with(F&& work)
    {
        Lease lease{this, acquire()};
        return work(*lease.connection);
    }

    // Calls onChange (on a thread of its own) after another process changed the teardowns
    // table. A database only one process writes never calls it.
    virtual void watchTeardowns(std::function<void()> onChange);

protected:
    virtual Connection* acquire() = 0;
    virtual void release(Connection* connection) = 0;

private:
    struct Lease {
        Database* owner;
        Connection* connection;
        ~Lease() { owner->release(connection); }
    };
};

// Opens the PostgreSQL database at url (postgresql://, postgres:// or libpq key=value), or the
// SQLite file at path when url is empty.
std::unique_ptr<Database> openDatabase(const std::string& url, const std::string& sqlitePath,
                                       std::size_t poolSize);

} // namespace torv::backend
