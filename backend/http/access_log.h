#pragma once
#include "http/http_message.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace torv::backend {

// What one request leaves in the log, whatever carried it.
struct AccessRecord {
    std::string_view method;
    std::string_view path; // never with the query string
    int status = 0;
    std::size_t bytes = 0;
    std::chrono::steady_clock::duration elapsed{};
};

// One JSON line per request: time, method, path (never the query string), status, duration,
// response size. No headers, tokens or bodies are written. The file is rotated by size:
// access.log -> access.log.1 -> ... -> access.log.<keptFiles>, the oldest dropped, so the log
// never holds more than (keptFiles + 1) x maxBytes.
class AccessLog {
public:
    enum class Target { Off, Stderr, File };
    static constexpr std::uint64_t kDefaultMaxBytes = 16 * 1024 * 1024;
    static constexpr int kDefaultKeptFiles = 3;

    AccessLog(Target target, const std::string& filePath, std::uint64_t maxBytes = kDefaultMaxBytes,
              int keptFiles = kDefaultKeptFiles);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void markStart();
    void write(const HttpRequest& req, const HttpResponse& res);
    void write(const AccessRecord& record);

private:
    void rotate();

    Target target_;
    std::filesystem::path path_;
    std::uint64_t maxBytes_;
    int keptFiles_;
    std::FILE* file_ = nullptr;
    std::uint64_t written_ = 0; // bytes in the current file
    std::mutex mutex_;
};

} // namespace torv::backend
