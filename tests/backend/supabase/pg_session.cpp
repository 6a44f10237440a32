/*
 * Runs SQL over one libpq connection and turns each PGresult into plain values. Both run overloads
 * pass the raw result to collect, which copies out rows, errors and the affected count before
 * clearing it, so callers hold no libpq memory. A failed connection or statement shows in the
 * returned values, not as an exception.
 */
#include "pg_session.h"

#include <cstdlib>

namespace torv::backend::test {

std::string PgResult::scalar() const
{
    if (rows.empty() || rows.front().empty() || !rows.front().front())
        return {};
    return *rows.front().front();
}

PgSession::PgSession(const std::string& url)
    : conn_(PQconnectdb(url.c_str()))
{
    // Replaces libpq's default processor, which prints server notices to stderr.
    if (connected())
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
}

PgSession::~PgSession() { PQfinish(conn_); }

bool PgSession::connected() const { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }

std::string PgSession::connectionError() const
{
    return conn_ == nullptr ? "out of memory" : PQerrorMessage(conn_);
}

PgResult PgSession::run(const std::string& sql) { return collect(PQexec(conn_, sql.c_str())); }

PgResult PgSession::run(const std::string& sql,
                        const std::vector<std::optional<std::string>>& params)
{
    // These pointers refer into params and are valid only while it lives. A nullopt becomes a null
    // pointer, which libpq sends as SQL NULL.
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    return collect(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                values.data(), nullptr, nullptr, 0));
}

PgResult PgSession::collect(PGresult* result) const
{
    PgResult out;
    if (result == nullptr) {
        out.error = PQerrorMessage(conn_);
        return out;
    }
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        out.sqlState = state != nullptr ? state : "";
        out.error = PQresultErrorMessage(result);
        PQclear(result);
        return out;
    }
    for (int r = 0; r < PQntuples(result); ++r) {
        auto& row = out.rows.emplace_back();
        for (int c = 0; c < PQnfields(result); ++c) {
            if (PQgetisnull(result, r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(PQgetvalue(result, r, c));
        }
    }
    const char* tuples = PQcmdTuples(result);
    // An update of three rows gives "3" here. Commands such as begin give an empty string, so the
    // number of rows collected, 0, is used instead.
    out.affected = tuples != nullptr && *tuples != '\0' ? std::strtol(tuples, nullptr, 10)
                                                        : static_cast<long>(out.rows.size());
    PQclear(result);
    return out;
}

} // namespace torv::backend::test
