#include "http/access_log.h"

#include "util/time_format.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace torv::backend {

namespace {
thread_local std::chrono::steady_clock::time_point requestStart;
}

AccessLog::AccessLog(Target target, const std::string& filePath)
    : target_(target)
{
    if (target_ == Target::File) {
        file_ = std::fopen(filePath.c_str(), "a");
        if (file_ == nullptr)
            target_ = Target::Stderr;
    }
}

AccessLog::~AccessLog()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

void AccessLog::markStart() { requestStart = std::chrono::steady_clock::now(); }

void AccessLog::write(const HttpRequest& req, const HttpResponse& res)
{
    if (target_ == Target::Off)
        return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart)
            .count();
    nlohmann::ordered_json line;
    line["ts"] = nowIsoTimestamp();
    line["method"] = req.method;
    line["path"] = req.path.size() > 200 ? req.path.substr(0, 200) : req.path;
    line["status"] = res.status;
    line["ms"] = static_cast<double>(static_cast<long long>(ms * 1000)) / 1000.0;
    line["bytes"] = res.body.size();
    const auto text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    std::FILE* out = target_ == Target::File ? file_ : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    if (target_ == Target::Stderr)
        std::fflush(out);
}

} // namespace torv::backend
