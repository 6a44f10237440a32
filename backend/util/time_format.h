#pragma once
#include <cstdint>
#include <string>

namespace torv::backend {

std::int64_t nowUnixSeconds();
// "2026-01-05T10:00:00.123456+00:00": sorts as text in time order.
std::string nowIsoTimestamp();
std::string isoTimestampFromUnix(std::int64_t unixSeconds);

} // namespace torv::backend
