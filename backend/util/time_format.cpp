/*
 * Reads the system clock and writes times as UTC text with microseconds. Both timestamp functions
 * end in format, whose zero-padded fields give the text its sortable form. nowIsoTimestamp also
 * remembers the last value it gave out, shared by the threads of the process under a mutex.
 */
#include "util/time_format.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace torv::backend {

std::int64_t nowUnixSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

static std::string format(std::int64_t micros)
{
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    // gmtime_r fills the caller's struct, so threads do not share the static one that gmtime uses.
    gmtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld+00:00", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(micros % 1000000));
    return buf;
}

std::string nowIsoTimestamp()
{
    // Strictly increasing, so rows written in one microsecond still order by write.
    static std::mutex mutex;
    static std::int64_t last = 0;
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    {
        std::lock_guard lock(mutex);
        // Covers a clock that stands still or steps back: with last 500, a reading of 480 gives
        // 501. The memory ends with the process, so order across a restart rests on the clock.
        if (micros <= last) {
            micros = last + 1;
        }
        last = micros;
    }
    return format(micros);
}

std::string isoTimestampFromUnix(std::int64_t unixSeconds) { return format(unixSeconds * 1000000); }

} // namespace torv::backend
