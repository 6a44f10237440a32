#pragma once
#include <cstdint>
#include <string>

namespace torv::backend {

class Database;

// Requests counted per kind and subject (an address, a client) in fixed windows, in the database,
// so that every server on it counts the same requests.
class RequestCountRepository {
public:
    struct Count {
        std::int64_t inWindow = 0;      // this request included
        std::int64_t windowStartMs = 0; // when the current window began
    };

    explicit RequestCountRepository(Database& db)
        : db_(db)
    {
    }

    // Counts one request at nowMs. A window lasts windowMs from its first request; the next
    // request after it starts a new one.
    Count add(const std::string& kind, const std::string& subject, std::int64_t nowMs,
              std::int64_t windowMs);

private:
    Database& db_;
};

} // namespace torv::backend
