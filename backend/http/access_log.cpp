/*
 * Writes one JSON line per request to a file, to stderr or nowhere, and rotates the file by size.
 * markStart and the request form of write must run on the same thread, in that order, because the
 * start time is kept per thread. The mutex covers rotation, output and the byte count; a file that
 * cannot be opened sends the log to stderr.
 */
#include "http/access_log.h"

#include "util/time_format.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <system_error>

namespace torv::backend {

namespace fs = std::filesystem;

namespace {

thread_local std::chrono::steady_clock::time_point requestStart;

fs::path numbered(const fs::path& path, int n)
{
    return fs::path(path.string() + "." + std::to_string(n));
}

} // namespace

AccessLog::AccessLog(Target target, const std::string& filePath, std::uint64_t maxBytes,
                     int keptFiles)
    : target_(target)
    , path_(filePath)
    , maxBytes_(std::max<std::uint64_t>(maxBytes, 1))
    , keptFiles_(std::max(keptFiles, 0))
{
    if (target_ != Target::File)
        return;
    file_ = std::fopen(path_.c_str(), "a");
    if (file_ == nullptr) {
        target_ = Target::Stderr;
        return;
    }
    std::error_code ec;
    // Appending to an existing file counts what it already holds, so a restart does not reset the
    // limit.
    const auto size = fs::file_size(path_, ec);
    written_ = ec ? 0 : size;
}

AccessLog::~AccessLog()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

// Shifts the numbered files up by one, dropping the oldest, and starts a new current file.
void AccessLog::rotate()
{
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    if (keptFiles_ == 0) {
        fs::remove(path_, ec);
    } else {
        fs::remove(numbered(path_, keptFiles_), ec);
        // Goes from the highest number down so that no file is overwritten: with three kept, .2
        // becomes .3 before .1 becomes .2. Gaps only set ec.
        for (int n = keptFiles_ - 1; n >= 1; --n)
            fs::rename(numbered(path_, n), numbered(path_, n + 1), ec);
        fs::rename(path_, numbered(path_, 1), ec);
    }
    file_ = std::fopen(path_.c_str(), "a");
    written_ = 0;
    if (file_ == nullptr)
        target_ = Target::Stderr;
}

void AccessLog::markStart() { requestStart = std::chrono::steady_clock::now(); }

void AccessLog::write(const HttpRequest& req, const HttpResponse& res)
{
    write(AccessRecord{req.method, req.path, res.status, res.body.size(),
                       std::chrono::steady_clock::now() - requestStart});
}

void AccessLog::write(const AccessRecord& record)
{
    if (target_ == Target::Off)
        return;
    const double ms = std::chrono::duration<double, std::milli>(record.elapsed).count();
    nlohmann::ordered_json line;
    line["ts"] = nowIsoTimestamp();
    line["method"] = record.method;
    line["path"] = record.path.substr(0, 200);
    line["status"] = record.status;
    line["ms"] = static_cast<double>(static_cast<long long>(ms * 1000)) / 1000.0;
    line["bytes"] = record.bytes;
    // The cut at 200 bytes can split a UTF-8 character; the replace handler keeps dump from
    // throwing on it.
    const auto text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    // An empty file is not rotated, even for a line longer than the limit.
    if (target_ == Target::File && written_ > 0 && written_ + text.size() > maxBytes_)
        rotate();
    // Picked after rotate, which may have switched to stderr.
    std::FILE* out = target_ == Target::File ? file_ : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    if (target_ == Target::File)
        written_ += text.size();
    else
        std::fflush(out);
}

} // namespace torv::backend
