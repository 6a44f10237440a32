#pragma once
#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

namespace torv::backend::test {

// The outcome of one statement: the rows it returned, how many rows it touched, and the SQLSTATE
// when PostgreSQL refused it (empty on success).
struct PgResult {
    std::vector<std::vector<std::optional<std::string>>> rows;
    long affected = 0;
    std::string sqlState;
    std::string error;
    bool ok() const { return sqlState.empty() && error.empty(); }
    // The first column of the first row; empty text for none or NULL.
    std::string scalar() const;
};

// One libpq connection, closed with the object.
class PgSession {
public:
    explicit PgSession(const std::string& url);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    bool connected() const;
    std::string connectionError() const;

    // Runs SQL text (several statements allowed) and reports the last statement's outcome.
    PgResult run(const std::string& sql);
    // Runs one statement with $1.. parameters passed as text.
    PgResult run(const std::string& sql, const std::vector<std::optional<std::string>>& params);

private:
    PgResult collect(PGresult* result) const;
    PGconn* conn_ = nullptr;
};

} // namespace torv::backend::test
