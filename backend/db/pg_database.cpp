/*
 * Runs SQL over libpq sessions and lends those sessions out from a fixed pool. A query or execute
 * passes through withSession, which decides whether a statement that failed with its session may
 * be sent again, and then runOnce, which finds or prepares the statement, sends the parameters as
 * text and turns a failure into a DbError. The pool probes a session when lending it and recovers
 * it on return, so a transaction lost with its session spoils one lease and not the next. Change
 * notifications arrive on a separate thread with a connection outside the pool.
 */
#include "db/pg_database.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>

namespace torv::backend {

namespace {

// Type OIDs as PostgreSQL's own catalogue fixes them. PQftype reports them for result columns, and
// typeOid passes two of them to PQprepare.
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kBool = 16;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;
constexpr size_t kMaxStatements = 512;
// Joined unquoted into the LISTEN command, where PostgreSQL folds names to lower case, so it has
// to stay a plain lower-case identifier.
constexpr const char* kTeardownsChannel = "teardowns_changed";

// REPEATABLE READ gives all reads of a transaction one snapshot. Both opening statements begin
// with the word BEGIN, which isRepeatable relies on to send them again.
const SqlDialect kPostgresDialect{SqlDialect::Engine::Postgres, "BEGIN",
                                  "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", " FOR UPDATE",
                                  true};

// Waited for at most when connecting, unless the URL names its own connect_timeout.
constexpr const char* kConnectTimeoutSeconds = "5";
// After a failed connect, requests fail at once for this long instead of each trying again.
constexpr auto kReconnectPause = std::chrono::milliseconds(500);

// Errors of the session rather than of the statement: connection exceptions (08), the server
// shutting down or refusing sessions while it starts (57P01 to 57P03).
bool isSessionState(std::string_view state)
{
    return state.substr(0, 2) == "08" || state == "57P01" || state == "57P02" || state == "57P03";
}

// Only the SQL side is folded to upper case, so word must be given in capitals: "select 1" matches
// "SELECT". Leading blanks are not skipped.
bool startsWith(const std::string& sql, std::string_view word)
{
    return sql.size() >= word.size() &&
           std::equal(word.begin(), word.end(), sql.begin(), [](char a, char b) {
               return a == (b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : b);
           });
}

// Statements that change nothing when run twice: reads, and the start or end of a transaction
// (which only ever meet a fresh session when no transaction was open).
bool isRepeatable(const std::string& sql)
{
    // Anything else, even a read that begins with WITH, counts as not repeatable; that only costs
    // it the second try.
    return startsWith(sql, "SELECT") || startsWith(sql, "BEGIN") || startsWith(sql, "ROLLBACK");
}

// Errors raised by libpq itself carry no SQLSTATE; the null becomes an empty state and ends as
// Other, which fail() then corrects from the connection's status.
DbError::Kind kindOf(const char* sqlState)
{
    const std::string_view state = sqlState == nullptr ? "" : sqlState;
    if (isSessionState(state))
        return DbError::Kind::ConnectionLost;
    if (state == "23505")
        return DbError::Kind::Unique;
    if (state == "23503")
        return DbError::Kind::ForeignKey;
    if (state == "23502")
        return DbError::Kind::NotNull;
    if (state == "23514")
        return DbError::Kind::Check;
    return DbError::Kind::Other;
}

// "?" becomes $1, $2, ... outside quoted text and quoted identifiers.
std::string numberPlaceholders(const std::string& sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 0;
    char quote = 0;
    for (char c : sql) {
        // A doubled quote inside a literal closes and reopens it, which gives the same result as
        // tracking the escape. So "a = ? AND b = 'it''s ?'" becomes "a = $1 AND b = 'it''s ?'".
        if (quote != 0) {
            if (c == quote)
                quote = 0;
            out.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.push_back(c);
        } else if (c == '?') {
            out += "$" + std::to_string(++next);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// One letter per parameter for the statement key. Like typeOid, it switches on the position of the
// alternative in DbValue, so reordering that variant would mislabel parameters without a compile
// error.
char typeCode(const DbValue& v)
{
    switch (v.index()) {
    case 0: return 'n';
    case 1: return 'i';
    case 2: return 'd';
    default: return 's';
    }
}

// Integers and floats are typed so expressions like COALESCE(x, $1) resolve; text and NULL stay
// unknown, so PostgreSQL takes the column's type as it would for a literal.
Oid typeOid(const DbValue& v)
{
    switch (v.index()) {
    case 1: return kInt8;
    case 2: return kFloat8;
    default: return 0;
    }
}

// to_chars writes the shortest text that reads back as the same double (0.1 gives "0.1") and
// ignores the locale, so the decimal sign is a point whatever the process has set.
std::string textOf(double d)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : "NaN";
}

// Parses the text form of a value, which is what runOnce asks for. Types without a case of their
// own, such as timestamps, reach the caller as the server wrote them.
DbValue valueOf(PGresult* res, int row, int column)
{
    if (PQgetisnull(res, row, column))
        return nullptr;
    const char* text = PQgetvalue(res, row, column);
    const int length = PQgetlength(res, row, column);
    switch (PQftype(res, column)) {
    case kInt8:
    case kInt4:
    case kInt2: {
        std::int64_t value = 0;
        std::from_chars(text, text + length, value);
        return value;
    }
    // PostgreSQL writes booleans as "t" and "f"; callers get 1 or 0.
    case kBool: return std::int64_t{text[0] == 't' ? 1 : 0};
    // NUMERIC is narrowed to a double as well, so digits beyond a double's precision are lost.
    case kFloat4:
    case kFloat8:
    case kNumeric: return std::strtod(text, nullptr);
    default: return std::string(text, static_cast<size_t>(length));
    }
}

// libpq reports a null result as a fatal error, so callers need no null check of their own before
// this one.
bool succeeded(PGresult* res)
{
    const auto status = PQresultStatus(res);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

// Throws the statement's error (and frees its result): ConnectionLost when the session is gone.
void PgConnection::fail(pg_result* res)
{
    // A null result means libpq could not even build one; the reason is then found on the
    // connection.
    const char* state = res != nullptr ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
    auto kind = kindOf(state);
    // A broken connection outranks whatever the SQLSTATE said, because withSession decides about
    // reconnecting by this kind alone.
    if (PQstatus(conn_) != CONNECTION_OK)
        kind = DbError::Kind::ConnectionLost;
    // Comes after state and message were used: both point into the result, and message is a copy
    // by now.
    PQclear(res);
    throw DbError(kind, message);
}

// Owns one PGresult. It can be neither copied nor moved, and leaves runOnce, withSession and run
// through guaranteed copy elision, so the returns on that path must stay direct ones and not go
// through a named variable.
struct PgConnection::Result {
    PGresult* res;
    explicit Result(PGresult* r)
        : res(r)
    {
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() { PQclear(res); }
};

pg_conn* connectPostgres(const std::string& url)
{
    // The time-out comes first, so that one given in the URL overrides it.
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {kConnectTimeoutSeconds, url.c_str(), nullptr};
    // The final 1 makes libpq read the dbname value as a whole URL or key=value string instead of
    // a mere database name.
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        // The reason is copied before PQfinish frees the connection that holds it. PQstatus
        // reports a null connection as bad, so that case arrives here too.
        const std::string reason = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
        PQfinish(conn);
        throw DbError(DbError::Kind::Unavailable, "cannot connect to PostgreSQL: " + reason);
    }
    // Without a processor of its own, libpq prints the server's notices to stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

std::string postgresUrlWithDatabase(const std::string& url, const std::string& database)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (options == nullptr) {
        const std::string reason = error != nullptr ? error : "cannot read the URL";
        PQfreemem(error);
        throw DbError(DbError::Kind::Other, reason);
    }
    // libpq's quoting for such pairs puts a backslash before quotes and backslashes: it's becomes
    // 'it\'s'.
    auto quoted = [](std::string_view value) {
        std::string out = "'";
        for (char c : value) {
            if (c == '\\' || c == '\'')
                out.push_back('\\');
            out.push_back(c);
        }
        return out + "'";
    };
    std::string out;
    for (auto* o = options; o->keyword != nullptr; ++o) {
        // A null value marks an option the URL did not name; leaving it out keeps libpq's default
        // at connect time.
        if (std::string_view(o->keyword) == "dbname" || o->val == nullptr)
            continue;
        out += std::string(o->keyword) + "=" + quoted(o->val) + " ";
    }
    PQconninfoFree(options);
    return out + "dbname=" + quoted(database);
}

PgConnection::PgConnection(const std::string& url)
    : conn_(connectPostgres(url))
{
}

PgConnection::~PgConnection() { PQfinish(conn_); }

const SqlDialect& PgConnection::dialect() const { return kPostgresDialect; }

void PgConnection::reconnect()
{
    statements_.clear(); // a new session knows none of them
    // The pause belongs to this session alone. After a failed connect, a request 300 ms later
    // fails here at once, while one 600 ms later tries again.
    if (std::chrono::steady_clock::now() - lastFailedConnect_ < kReconnectPause)
        throw DbError(DbError::Kind::Unavailable, "PostgreSQL is unreachable");
    // Reopens with the parameters of the first connect and keeps the same conn_ pointer.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Taken after the attempt, which may itself have lasted until the time-out, so the pause
        // runs from its end.
        lastFailedConnect_ = std::chrono::steady_clock::now();
        throw DbError(DbError::Kind::Unavailable,
                      std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn_));
    }
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

template <class F> auto PgConnection::withSession(const std::string& sql, F statement)
{
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Known broken before anything was sent: nothing of this statement ran.
        if (lostInTransaction_ && !startsWith(sql, "ROLLBACK"))
            throw DbError(DbError::Kind::ConnectionLost, "the session ended inside a transaction");
        if (lostInTransaction_)
            return statement(); // fails quietly; the lease's end reconnects
        reconnect();
    }
    // Has to be read before the statement runs, since a broken connection no longer tells. A BEGIN
    // still finds the session idle here and may therefore be repeated.
    const bool inTransaction = PQtransactionStatus(conn_) != PQTRANS_IDLE;
    try {
        return statement();
    } catch (const DbError& e) {
        // The statement's own errors, such as a constraint violation, pass straight through; the
        // session is still good.
        if (e.kind != DbError::Kind::ConnectionLost)
            throw;
        if (inTransaction) {
            lostInTransaction_ = true;
            throw;
        }
        if (!isRepeatable(sql))
            throw;
        reconnect();
        // The callable must look up its prepared statement anew each time, as runOnce does,
        // because reconnect emptied the map. A second loss goes to the caller.
        return statement();
    }
}

void PgConnection::execScript(const std::string& sql)
{
    withSession(sql, [&] {
        // PQexec accepts several statements separated by semicolons, which bound execution does
        // not. Placeholders are not translated here.
        PGresult* res = PQexec(conn_, sql.c_str());
        if (!succeeded(res))
            fail(res);
        PQclear(res);
    });
}

// Returns the server-side name for this SQL with these parameter types, preparing it on first use.
// The reference points into statements_ and holds until that map is cleared.
const std::string& PgConnection::prepared(const std::string& sql,
                                          const std::vector<DbValue>& params)
{
    // With an integer and a text parameter the key starts "is|", with NULL in place of the integer
    // "ns|". The types are fixed when preparing, so each combination needs a statement of its own.
    std::string key;
    key.reserve(params.size() + 1 + sql.size());
    for (const auto& p : params)
        key.push_back(typeCode(p));
    key.push_back('|');
    key += sql;
    if (const auto it = statements_.find(key); it != statements_.end())
        return it->second;
    // Request-shaped queries come from a finite set of whitelisted shapes; the cap only guards
    // memory on the server.
    if (statements_.size() >= kMaxStatements) {
        PGresult* res = PQexec(conn_, "DEALLOCATE ALL");
        if (!succeeded(res))
            fail(res);
        PQclear(res);
        statements_.clear();
    }
    std::vector<Oid> types;
    types.reserve(params.size());
    for (const auto& p : params)
        types.push_back(typeOid(p));
    // The counter runs on when the map is cleared, so a new name cannot meet an older one on the
    // same session.
    std::string name = "s" + std::to_string(++nextStatement_);
    PGresult* res = PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(),
                              static_cast<int>(types.size()), types.data());
    if (!succeeded(res))
        fail(res);
    PQclear(res);
    // Recorded only once the server has accepted it, so a failed prepare leaves no entry behind.
    return statements_.emplace(std::move(key), std::move(name)).first->second;
}

PgConnection::Result PgConnection::run(const std::string& sql, const std::vector<DbValue>& params)
{
    return withSession(sql, [&] { return runOnce(sql, params); });
}

PgConnection::Result PgConnection::runOnce(const std::string& sql,
                                           const std::vector<DbValue>& params)
{
    const std::string& name = prepared(sql, params);
    // Owns the characters that values points to. It gets its full size at once, because growing
    // later would move short strings and leave those pointers dangling.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        if (const auto* n = std::get_if<std::int64_t>(&p))
            texts[i] = std::to_string(*n);
        else if (const auto* d = std::get_if<double>(&p))
            texts[i] = textOf(*d);
        else if (const auto* s = std::get_if<std::string>(&p)) {
            // Text parameters travel as C strings: a NUL would cut the value short unnoticed.
            if (s->find('\0') != std::string::npos)
                throw DbError(DbError::Kind::UntextableValue, "text with a NUL character");
            texts[i] = *s;
        }
        // A null pointer is how libpq is told NULL. An empty string keeps a real pointer and stays
        // distinct from it.
        if (!std::holds_alternative<std::nullptr_t>(p)) {
            values[i] = texts[i].c_str();
            lengths[i] = static_cast<int>(texts[i].size());
        }
    }
    // The null formats argument declares all parameters to be text, and the final 0 asks for text
    // results, which valueOf expects.
    PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                   values.data(), lengths.data(), nullptr, 0);
    if (!succeeded(res))
        fail(res);
    return Result(res);
}

std::vector<DbRow> PgConnection::query(const std::string& sql, const std::vector<DbValue>& params)
{
    // Keeps the PGresult alive until the last cell is copied. A statement without a result set
    // yields an empty vector.
    const auto result = run(sql, params);
    const int rows = PQntuples(result.res);
    const int columns = PQnfields(result.res);
    std::vector<DbRow> out;
    out.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        DbRow row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(valueOf(result.res, r, c));
        out.push_back(std::move(row));
    }
    return out;
}

int PgConnection::execute(const std::string& sql, const std::vector<DbValue>& params)
{
    const auto result = run(sql, params);
    // The count arrives as text: "3" after an UPDATE of three rows, and an empty string for
    // commands that count nothing, such as BEGIN.
    const char* changed = PQcmdTuples(result.res);
    return changed == nullptr || *changed == '\0' ? 0 : std::atoi(changed);
}

void PgConnection::checkAlive()
{
    // A session already known to be broken is left to withSession, which reconnects when the first
    // statement comes.
    if (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE)
        return;
    // An idle session has nothing to read unless the server ended it.
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    // The time-out of 0 makes this a look without waiting.
    if (::poll(&fd, 1, 0) > 0)
        PQconsumeInput(conn_); // reads the farewell or the end; the status then says so
}

void PgConnection::recover()
{
    // The lease ends here and its lost transaction with it, so the next lease may reconnect.
    lostInTransaction_ = false;
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The next lease reconnects when it first needs the session, so that a database that is
        // away costs the releasing request nothing.
        statements_.clear();
        return;
    }
    // Also true for a transaction that an error has aborted. Prepared statements survive a
    // ROLLBACK in PostgreSQL, so statements_ stays valid.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        PGresult* res = PQexec(conn_, "ROLLBACK");
        PQclear(res);
    }
}

// Connects every session up front, and a failure leaves the constructor as a DbError. all_ owns
// the sessions while free_ only points to the idle ones; poolSize must be at least 1, or acquire
// would wait for ever.
PgDatabase::PgDatabase(const std::string& url, size_t poolSize)
    : url_(url)
{
    for (size_t i = 0; i < poolSize; ++i) {
        all_.push_back(std::make_unique<PgConnection>(url));
        free_.push_back(all_.back().get());
    }
}

PgDatabase::~PgDatabase()
{
    // Must precede the join, since the listener's loop ends only on this flag. All leases must be
    // over by now, because the sessions are destroyed with all_.
    stopping_ = true;
    if (listener_.joinable())
        listener_.join();
}

Connection* PgDatabase::acquire()
{
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !free_.empty(); });
    PgConnection* c = free_.back();
    free_.pop_back();
    // Once popped, the session belongs to this thread alone, so the probe need not hold up others
    // at the mutex.
    lock.unlock();
    c->checkAlive();
    return c;
}

void PgDatabase::release(Connection* leased)
{
    auto* connection = static_cast<PgConnection*>(leased);
    // Done before the session is back in free_, where another thread could take it, and outside
    // the lock, as a ROLLBACK waits for the server.
    connection->recover();
    {
        std::lock_guard lock(mutex_);
        free_.push_back(connection);
    }
    available_.notify_one();
}

// Starts the listener once; a later call is ignored along with its callback. onChange runs on the
// listener's thread, and an exception escaping it would end the process.
void PgDatabase::watchTeardowns(std::function<void()> onChange)
{
    if (listener_.joinable())
        return;
    listener_ = std::thread([this, onChange = std::move(onChange)] { listen(onChange); });
}

// A session of its own that only listens. After a lost connection it reconnects and reports a
// change, since notifications sent meanwhile are gone.
void PgDatabase::listen(std::function<void()> onChange)
{
    using namespace std::chrono_literals;
    PGconn* conn = nullptr;
    // False only until the first successful connect, which has no missed notifications to make up
    // for.
    bool reconnected = false;
    while (!stopping_) {
        if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
            PQfinish(conn);
            conn = nullptr;
            try {
                conn = connectPostgres(url_);
            } catch (const DbError&) {
                std::this_thread::sleep_for(500ms);
                continue;
            }
            // Listening starts before onChange is called, so that a change made during the
            // callback still raises a notification.
            PGresult* res = PQexec(conn, (std::string("LISTEN ") + kTeardownsChannel).c_str());
            PQclear(res);
            if (reconnected)
                onChange();
            reconnected = true;
        }
        pollfd fd{PQsocket(conn), POLLIN, 0};
        // Waits at most 200 ms, so that the loop sees stopping_ soon even when nothing arrives.
        if (::poll(&fd, 1, 200) <= 0)
            continue;
        if (PQconsumeInput(conn) == 0)
            continue; // the status check above reconnects
        bool changed = false;
        // Drains everything queued, so three notifications read together cause one onChange. Each
        // one is libpq's memory and is freed here.
        while (PGnotify* note = PQnotifies(conn)) {
            changed = true;
            PQfreemem(note);
        }
        if (changed)
            onChange();
    }
    PQfinish(conn);
}

} // namespace torv::backend
