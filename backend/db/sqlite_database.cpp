/*
 * Runs SQL on SQLite connections, keeps their compiled statements for reuse and lends the
 * connections out from a fixed pool. A query or execute borrows a cached statement through a
 * Statement object, which binds and steps it and resets it when destroyed. After each commit a
 * hook looks at the length of the write-ahead log, and either copies it back into the database or
 * also marks the connection for a truncation. The mark is acted on when the lease ends: release
 * holds back new leases, waits for the others to finish and then shortens the log.
 */
#include "db/sqlite_database.h"

#include "util/case_fold.h"

#include <sqlite3.h>

namespace torv::backend {

namespace {

// How long SQLite keeps retrying a locked database before it reports SQLITE_BUSY, which kindOf
// turns into Unavailable.
constexpr int kBusyTimeoutMs = 5000;

// fold_case(text): Unicode simple case folding, for ILIKE beyond ASCII (SQLite's LIKE folds
// ASCII only).
void foldCaseFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // NULL stays NULL, so a comparison on a missing value remains unknown instead of matching
    // empty text.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its size, because fetching may convert the value and change the
    // byte count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const int size = sqlite3_value_bytes(args[0]);
    const std::string folded =
        foldCase(std::string_view(text == nullptr ? "" : text, static_cast<size_t>(size)));
    // SQLITE_TRANSIENT makes SQLite take a copy; folded is gone when this function returns.
    sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// Expects an extended code, whose low byte is the primary one: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff gives 5, SQLITE_BUSY. The constraint cases below need the full code to be told apart.
DbError::Kind kindOf(int extendedCode)
{
    // Another process held the write lock past the busy time-out: the database is there, only
    // not free now.
    if ((extendedCode & 0xff) == SQLITE_BUSY || (extendedCode & 0xff) == SQLITE_LOCKED)
        return DbError::Kind::Unavailable;
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return DbError::Kind::Unique;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return DbError::Kind::ForeignKey;
    case SQLITE_CONSTRAINT_NOTNULL: return DbError::Kind::NotNull;
    case SQLITE_CONSTRAINT_CHECK: return DbError::Kind::Check;
    default: return DbError::Kind::Other;
    }
}

// Reads the connection's most recent error, so it has to be called before anything else uses that
// connection.
DbError errorOf(sqlite3* db) { return {kindOf(sqlite3_extended_errcode(db)), sqlite3_errmsg(db)}; }

// BEGIN IMMEDIATE takes the write lock at once, so a busy database shows at the start and not
// halfway through a transaction. SQLite has no row locks, hence the empty text where PostgreSQL
// has FOR UPDATE.
const SqlDialect kSqliteDialect{SqlDialect::Engine::Sqlite, "BEGIN IMMEDIATE", "BEGIN DEFERRED", "",
                                false};

} // namespace

// Resets instead of finalizing, since the connection's cache owns the statement. Without the
// reset, a half-read SELECT would keep its read open and hinder checkpoints; clearing the bindings
// releases the copied parameters.
Statement::~Statement()
{
    if (stmt_ != nullptr) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

Statement& Statement::bind(int index, const DbValue& value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt_, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt_, index, *d);
    } else {
        const auto& s = std::get<std::string>(value);
        // Refused with the same error kind as on PostgreSQL, so both databases accept the same
        // texts.
        if (s.find('\0') != std::string::npos)
            throw DbError(DbError::Kind::UntextableValue, "text with a NUL character");
        rc =
            sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
        throw DbError(DbError::Kind::Other, sqlite3_errstr(rc));
    }
    return *this;
}

Statement& Statement::bindAll(const std::vector<DbValue>& values)
{
    // SQLite numbers parameters from 1, so values[0] goes to index 1. Placeholders beyond the last
    // value stay NULL.
    for (size_t i = 0; i < values.size(); ++i) {
        bind(static_cast<int>(i + 1), values[i]);
    }
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw errorOf(sqlite3_db_handle(stmt_));
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

DbValue Statement::column(int index) const
{
    // The type is asked before the value is read, because a conversion would make it unreliable.
    // Text and blobs both take the default.
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_NULL: return nullptr;
    default: return text(index);
    }
}

// A NULL reads as 0 here and as an empty string in text(); isNull tells them apart.
std::int64_t Statement::int64(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::text(int index) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    const int size = sqlite3_column_bytes(stmt_, index);
    return data == nullptr ? std::string() : std::string(data, static_cast<size_t>(size));
}

bool Statement::isNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

// Opened without SQLite's own mutex, so one thread at a time may use a connection; the pool
// ensures that by lending it to one lease.
SqliteConnection::SqliteConnection(const std::string& path, WalLimits wal)
    : wal_(wal)
{
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed. The message is copied first.
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(DbError::Kind::Other, "cannot open database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_create_function_v2(db_, "fold_case", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   foldCaseFunction, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
    }
    // Foreign keys are off by default and set per connection, so every one needs this. With WAL,
    // synchronous=NORMAL may lose the last commits in a power cut but does not corrupt the
    // database.
    execScript("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL; "
               "PRAGMA journal_size_limit=" +
               std::to_string(wal_.journalSizeLimitBytes) + ";");
    // Replaces SQLite's automatic checkpoint, which uses the same hook, so afterCommit has to
    // start checkpoints itself. The hook keeps this pointer, so the object must stay at its
    // address.
    sqlite3_wal_hook(db_, afterCommit, this);
}

SqliteConnection::~SqliteConnection()
{
    // Finalized first, because sqlite3_close refuses to close a connection that still has
    // statements.
    for (auto& [sql, stmt] : cache_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

void SqliteConnection::fail() const { throw errorOf(db_); }

const SqlDialect& SqliteConnection::dialect() const { return kSqliteDialect; }

void SqliteConnection::execScript(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(kindOf(sqlite3_extended_errcode(db_)), message);
    }
}

Statement SqliteConnection::prepare(const std::string& sql)
{
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        // Request-shaped queries come from a finite set of whitelisted shapes; the cap only guards
        // memory.
        if (cache_.size() >= 512) {
            // Frees every cached statement, so no Statement from an earlier prepare may be in use
            // when the cap is reached.
            for (auto& [text, stmt] : cache_)
                sqlite3_finalize(stmt);
            cache_.clear();
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            fail();
        }
        it = cache_.emplace(sql, stmt).first;
    }
    // The same SQL yields the same underlying statement, so two Statements for one text must not
    // be alive together: they would share bindings and position.
    return Statement(it->second);
}

std::vector<DbRow> SqliteConnection::query(const std::string& sql,
                                           const std::vector<DbValue>& params)
{
    auto stmt = prepare(sql);
    stmt.bindAll(params);
    std::vector<DbRow> rows;
    while (stmt.step()) {
        DbRow row;
        const int n = stmt.columnCount();
        row.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            row.push_back(stmt.column(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

int SqliteConnection::execute(const std::string& sql, const std::vector<DbValue>& params)
{
    auto stmt = prepare(sql);
    stmt.bindAll(params);
    // Steps to the end, since the work is complete only at SQLITE_DONE; rows from a RETURNING
    // clause are dropped.
    while (stmt.step()) {
    }
    return sqlite3_changes(db_);
}

// Called by SQLite after a commit with the number of pages now in the log. With checkpointPages at
// 1000 and truncatePages at 4000, a commit that leaves 1200 pages starts a copy, and one that
// leaves 4500 also marks the connection.
int SqliteConnection::afterCommit(void* self, sqlite3* db, const char* schema, int pages)
{
    auto* connection = static_cast<SqliteConnection*>(self);
    if (pages >= connection->wal_.checkpointPages) {
        // Fails quietly while readers are in the way; the next commit tries again.
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    if (pages >= connection->wal_.truncatePages)
        connection->truncateDue_ = true;
    // An error returned here would surface from the statement that committed, although its commit
    // stands.
    return SQLITE_OK;
}

// On failure the log keeps its length, and a later commit past the limit sets the mark again.
bool SqliteConnection::checkpointAndTruncate()
{
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
           SQLITE_OK;
}

std::int64_t SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

SqliteDatabase::SqliteDatabase(const std::string& path, size_t poolSize, WalLimits wal)
{
    for (size_t i = 0; i < poolSize; ++i) {
        all_.push_back(std::make_unique<SqliteConnection>(path, wal));
        free_.push_back(all_.back().get());
    }
}

Connection* SqliteDatabase::acquire()
{
    std::unique_lock lock(mutex_);
    // New leases wait during a truncation even when connections are free; otherwise working_ might
    // never fall to 1.
    available_.wait(lock, [this] { return !truncating_ && !free_.empty(); });
    SqliteConnection* c = free_.back();
    free_.pop_back();
    ++working_;
    return c;
}

// Rare (once per truncatePages of writes) and short: the work in progress ends, new work waits for
// the copy, and with no reader left in the log the checkpoint cannot fail to truncate it.
void SqliteDatabase::truncateAlone(SqliteConnection* connection)
{
    {
        std::unique_lock lock(mutex_);
        // Returning lets this lease finish and lower working_. If two marked leases both waited
        // here, each would count the other and neither would go on.
        if (truncating_)
            return; // another lease is doing it
        truncating_ = true;
        // The one left is the caller, which release has not yet subtracted.
        available_.wait(lock, [this] { return working_ == 1; });
    }
    connection->checkpointAndTruncate();
    {
        std::lock_guard lock(mutex_);
        truncating_ = false;
    }
    available_.notify_all();
}

void SqliteDatabase::release(Connection* leased)
{
    auto* connection = static_cast<SqliteConnection*>(leased);
    // Comes before the connection is handed back, as truncateAlone still uses it and counts on its
    // place in working_.
    if (connection->takeTruncateDue())
        truncateAlone(connection);
    {
        std::lock_guard lock(mutex_);
        free_.push_back(connection);
        --working_;
    }
    // Wakes all, because acquire and truncateAlone wait on the same condition for different
    // things; a single wake-up could reach the one that cannot proceed.
    available_.notify_all();
}

} // namespace torv::backend
