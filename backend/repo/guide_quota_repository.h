#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace torv::backend {

class Database;

// The guides each user had written lately, counted in the database so that every server on it
// holds a user to the same quota.
class GuideQuotaRepository {
public:
    explicit GuideQuotaRepository(Database& db)
        : db_(db)
    {
    }

    // Counts one more generation for the user at nowMs when fewer than limit were counted in the
    // window before it; otherwise counts nothing and returns the milliseconds until the oldest of
    // them leaves the window.
    std::optional<std::int64_t> take(const std::string& userId, std::int64_t nowMs,
                                     std::int64_t windowMs, int limit);

private:
    Database& db_;
};

} // namespace torv::backend
