/*
 * Counts a request with one upsert on the row of its kind and subject, sweeps out old rows, and
 * returns the count and window start that the upsert gave back.
 */
#include "repo/request_count_repository.h"

#include "db/database.h"

namespace torv::backend {

namespace {
// Rows quiet for longer than any window go.
constexpr std::int64_t kForgetAfterMs = 24LL * 3600 * 1000;
} // namespace

RequestCountRepository::Count RequestCountRepository::add(const std::string& kind,
                                                          const std::string& subject,
                                                          std::int64_t nowMs, std::int64_t windowMs)
{
    // A window that began at or before this moment is over: at nowMs 100000 with windowMs 60000, a
    // start of 40000 begins again at 1, while 40001 counts on.
    const std::int64_t windowOverBefore = nowMs - windowMs;
    return db_.with([&](Connection& c) {
        // One statement, so concurrent requests on any server each count exactly once.
        const auto rows = c.query(
            "INSERT INTO auth_request_counts (kind, subject, window_start_ms, count) VALUES (?, "
            "?, ?, 1) ON CONFLICT (kind, subject) DO UPDATE SET "
            "count = CASE WHEN auth_request_counts.window_start_ms <= ? THEN 1 "
            "ELSE auth_request_counts.count + 1 END, "
            "window_start_ms = CASE WHEN auth_request_counts.window_start_ms <= ? THEN "
            "excluded.window_start_ms ELSE auth_request_counts.window_start_ms END "
            "RETURNING count, window_start_ms",
            {kind, subject, nowMs, windowOverBefore, windowOverBefore});
        // The sweep covers all kinds and subjects, so windowMs must not exceed 24 hours, or a row
        // would go while its window still runs.
        c.execute("DELETE FROM auth_request_counts WHERE window_start_ms < ?",
                  {nowMs - kForgetAfterMs});
        return Count{std::get<std::int64_t>(rows.at(0).at(0)),
                     std::get<std::int64_t>(rows.at(0).at(1))};
    });
}

} // namespace torv::backend
