#pragma once
#include "http/http_message.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace torv::backend {

// One JSON line per request: time, method, path (never the query string), status, duration,
// response size. No headers, tokens or bodies are written.
class AccessLog {
public:
    enum class Target { Off, Stderr, File };
    AccessLog(Target target, const std::string& filePath);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void markStart();
    void write(const HttpRequest& req, const HttpResponse& res);

private:
    Target target_;
    std::FILE* file_ = nullptr;
    std::mutex mutex_;
};

} // namespace torv::backend
