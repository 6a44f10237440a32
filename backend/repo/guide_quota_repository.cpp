#include "repo/guide_quota_repository.h"

#include "db/database.h"

#include <algorithm>

namespace torv::backend {

std::optional<std::int64_t> GuideQuotaRepository::take(const std::string& userId,
                                                       std::int64_t nowMs, std::int64_t windowMs,
                                                       int limit)
{
    const std::int64_t since = nowMs - windowMs;
    return db_.with([&](Connection& c) {
        const auto wait = c.transaction([&]() -> std::optional<std::int64_t> {
            // The user's row is the lock: requests of one user on several servers count one
            // after the other, so none of them sees a count another is about to raise (a second
            // insert of a new user's row waits for the first). SQLite's write transaction already
            // runs alone.
            c.execute("INSERT INTO guide_quota_users (user_id) VALUES (?) ON CONFLICT (user_id) DO "
                      "NOTHING",
                      {userId});
            c.query(std::string("SELECT user_id FROM guide_quota_users WHERE user_id = ?") +
                        c.dialect().forUpdate,
                    {userId});
            const auto rows = c.query("SELECT COUNT(*), MIN(started_ms) FROM guide_generations "
                                      "WHERE user_id = ? AND started_ms > ?",
                                      {userId, since});
            const auto count = std::get<std::int64_t>(rows.at(0).at(0));
            if (count >= limit) {
                const auto* oldest = std::get_if<std::int64_t>(&rows.at(0).at(1));
                return std::max<std::int64_t>(
                    oldest != nullptr ? *oldest + windowMs - nowMs : windowMs, 1);
            }
            c.execute("INSERT INTO guide_generations (user_id, started_ms) VALUES (?, ?)",
                      {userId, nowMs});
            return std::nullopt;
        });
        // What has left the window counts for nobody.
        c.execute("DELETE FROM guide_generations WHERE started_ms <= ?", {since});
        return wait;
    });
}

} // namespace torv::backend
