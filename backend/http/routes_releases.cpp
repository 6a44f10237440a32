/*
 * Answers an app's update check from a per-platform manifest and serves release images, whole or
 * as one byte range, from a single folder. Both paths refuse names that isPlainName rejects and
 * then open through openReleaseFile. The manifest path reads the text, parses it and clears the
 * update flags when the caller's version is not behind. The image path hands an open file to the
 * response, which then shares in keeping it open. Image requests share one flag, for the one-time
 * cut.
 */
#include "http/routes_releases.h"

#include "http/byte_range.h"
#include "http/error_mapper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torv::backend {

namespace {

// Names only, never paths: a request can reach nothing outside the release folder.
bool isPlainName(const std::string& name)
{
    // Refusing a leading dot rules out "." and ".." along with hidden files; the character set
    // below has no slash, so a name cannot step into another folder.
    if (name.empty() || name.size() > 255 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

// "1.10.2" gives {1, 10, 2}. The whole text has to be numbers joined by single dots: an empty
// text, "1.", "v1" or "1.2-beta" gives nullopt, and so does a number too large for unsigned long.
std::optional<std::vector<unsigned long>> versionNumbers(const std::string& text)
{
    std::vector<unsigned long> parts;
    std::string_view rest = text;
    while (true) {
        unsigned long n = 0;
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (ec != std::errc() || ptr == rest.data())
            return std::nullopt;
        parts.push_back(n);
        rest.remove_prefix(static_cast<std::size_t>(ptr - rest.data()));
        if (rest.empty())
            return parts;
        if (rest.front() != '.')
            return std::nullopt;
        rest.remove_prefix(1);
    }
}

constexpr off_t kMaxManifestBytes = 1024 * 1024;

// An open descriptor of a regular file directly inside the release folder, or -1. The folder may
// hold anything an operator or a careless upload puts there: a symlink is not followed (it could
// point anywhere on the machine), and opening never waits (a FIFO would block the worker until
// someone writes to it); what is opened is checked for a regular file afterwards, so nothing can
// be swapped in between a check and the open.
int openReleaseFile(const std::string& dir, const std::string& name)
{
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::close(folder);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Tells a missing manifest from an unusable one: nullopt when nothing could be opened, an empty
// text when the file is over the limit or cannot be read. The caller answers the first with 200
// and the second, which does not parse as JSON, with 500.
std::optional<std::string> readManifest(const std::string& dir, const std::string& name)
{
    const int fd = openReleaseFile(dir, name);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && st.st_size <= kMaxManifestBytes) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const auto n = ::pread(fd, text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return text;
}

void writeNotFound(HttpResponse& res)
{
    writeJson(res, 404, {{"code", "not_found"}, {"message", "No such release file"}});
}

void answerManifest(const ReleaseSettings& settings, const HttpRequest& req, HttpResponse& res)
{
    const std::string platform = req.param("platform");
    if (!isPlainName(platform)) {
        writeJson(res, 400, {{"code", "bad_request"}, {"message", "platform is required"}});
        return;
    }
    const auto text = readManifest(settings.dir, platform + ".json");
    if (!text) {
        // A platform without releases has nothing to offer; that is not an error.
        writeJson(res, 200, {{"available", false}, {"update_available", false}});
        return;
    }
    // With exceptions switched off a syntax error gives a discarded value, which fails is_object()
    // just as an array or a number does.
    auto manifest = nlohmann::json::parse(*text, nullptr, false);
    if (!manifest.is_object()) {
        std::fprintf(stderr, "torvane-backend: release manifest for %s is not a JSON object\n",
                     platform.c_str());
        writeJson(res, 500, {{"code", "internal"}, {"message", "Release manifest unreadable"}});
        return;
    }
    // The version may be a JSON number: 3 is dumped as "3" and then compared like a text. Without
    // the field latest stays empty, which only an empty current equals.
    const auto version = manifest.find("latest_version");
    const std::string latest = version == manifest.end() ? std::string()
                               : version->is_string()    ? version->get<std::string>()
                                                         : version->dump();
    // Overrides what the manifest says, since the file is the same for every caller; an app that
    // sends no version gets the flags as written.
    if (req.hasParam("current") && isCurrentVersion(req.param("current"), latest)) {
        manifest["update_available"] = false;
        manifest["mandatory"] = false;
    }
    res.setHeader("Cache-Control", "no-store");
    writeJson(res, 200, manifest);
}

class ImageFiles {
public:
    explicit ImageFiles(const ReleaseSettings& settings)
        : settings_(settings)
    {
    }

    void answer(const HttpRequest& req, HttpResponse& res)
    {
        const std::string name = req.matches.size() > 1 ? req.matches[1] : std::string();
        if (!isPlainName(name))
            return writeNotFound(res);
        const int fd = openReleaseFile(settings_.dir, name);
        if (fd < 0)
            return writeNotFound(res);
        // fdopen takes over the descriptor only when it succeeds, so a failure has to close fd
        // here; afterwards closing the FILE closes fd too.
        std::FILE* opened = ::fdopen(fd, "rb");
        if (opened == nullptr) {
            ::close(fd);
            return writeNotFound(res);
        }
        std::shared_ptr<std::FILE> file(opened, [](std::FILE* f) { std::fclose(f); });
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return writeNotFound(res);
        const auto length = static_cast<std::uint64_t>(st.st_size);

        res.setHeader("Accept-Ranges", "bytes");
        const ByteRange range = parseByteRange(req.header("Range"), length);
        if (range.kind == ByteRange::Kind::Unsatisfiable) {
            res.setHeader("Content-Range", "bytes */" + std::to_string(length));
            writeJson(res, 416,
                      {{"code", "range_not_satisfiable"}, {"message", "Range past the end"}});
            return;
        }
        FileBody body{std::move(file), 0, length, req.method != "HEAD"};
        res.status = 200;
        if (range.kind == ByteRange::Kind::Part) {
            res.status = 206;
            // Both ends are inclusive, hence the + 1: bytes 100 to 199 of a 1000-byte file give
            // length 100 and "bytes 100-199/1000".
            body.offset = range.first;
            body.length = range.last - range.first + 1;
            res.setHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                               std::to_string(range.last) + "/" +
                                               std::to_string(length));
        }
        // sendBytes is tested first so that a HEAD request does not use up the one cut; exchange
        // lets exactly one of several concurrent downloads see false.
        if (body.sendBytes && !cutDone_.exchange(true))
            body.cutAfter = settings_.cutFirstImageAfter;
        res.setHeader("Content-Type", "application/octet-stream");
        res.file = std::move(body);
    }

private:
    ReleaseSettings settings_;
    std::atomic<bool> cutDone_{false};
};

} // namespace

bool isCurrentVersion(const std::string& current, const std::string& latest)
{
    const auto have = versionNumbers(current);
    const auto want = versionNumbers(latest);
    if (!have || !want)
        return current == latest;
    // The shorter version is padded with zeros, so 1.2 equals 1.2.0. The first difference decides:
    // 1.10 against 1.9 compares 10 with 9 and counts as current.
    const std::size_t n = std::max(have->size(), want->size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = i < have->size() ? (*have)[i] : 0UL;
        const auto b = i < want->size() ? (*want)[i] : 0UL;
        if (a != b)
            return a > b;
    }
    return true;
}

void registerReleaseRoutes(Router& router, const ReleaseSettings& settings)
{
    router.get(R"(/wp-json/torvane/v1/update)",
               [settings](const HttpRequest& req, HttpResponse& res) {
                   answerManifest(settings, req, res);
               });
    // The atomic member makes ImageFiles non-copyable, and the shared_ptr also lets copies of the
    // handler keep using the same cut flag.
    auto files = std::make_shared<ImageFiles>(settings);
    router.get(R"(/releases/([^/]+))",
               [files](const HttpRequest& req, HttpResponse& res) { files->answer(req, res); });
}

} // namespace torv::backend
