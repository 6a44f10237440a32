/*
 * Turns a public media path into a PNG with its ETag. find takes the path apart, accepts only
 * known kinds, areas and step numbers, and then answers from the cache or draws the image; the
 * mutex guards the cache alone.
 */
#include "media/media_service.h"

#include "media/step_illustrator.h"
#include "util/crypto.h"

#include <charconv>
#include <vector>

namespace torv::backend {

std::optional<MediaService::Object> MediaService::find(std::string_view path)
{
    // guide-media/<kind>/<area>/step-<n>.png
    constexpr std::string_view prefix = "guide-media/";
    if (path.size() > 128 || path.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::string_view rest = path.substr(prefix.size());
    // Empty parts are kept, so a doubled or trailing slash changes the count and the path is
    // refused.
    while (true) {
        const auto slash = rest.find('/');
        parts.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (parts.size() != 3 || !isDeviceKind(parts[0]) || !isStepArea(parts[1]))
        return std::nullopt;
    const auto file = parts[2];
    constexpr std::string_view stepPrefix = "step-";
    constexpr std::string_view suffix = ".png";
    // "step-.png" is exactly 9 characters and fails here, so digits below has at least one
    // character.
    if (file.size() <= stepPrefix.size() + suffix.size() ||
        file.substr(0, stepPrefix.size()) != stepPrefix ||
        file.substr(file.size() - suffix.size()) != suffix) {
        return std::nullopt;
    }
    const auto digits =
        file.substr(stepPrefix.size(), file.size() - stepPrefix.size() - suffix.size());
    int step = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), step);
    // The whole text must be a number. Refusing a leading zero gives each step one path and so one
    // cache entry.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || step < 1 ||
        step > kMaxIllustratedStep || digits[0] == '0') {
        return std::nullopt;
    }
    const std::string key(path);
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(key); it != cache_.end())
            return it->second;
    }
    auto png =
        std::make_shared<const std::string>(renderStepIllustration(parts[0], parts[1], step));
    Object object{png, "image/png", "\"" + sha256Hex(*png).substr(0, 32) + "\""};
    // Drawing happens without the lock, so two requests may draw the same image; emplace keeps the
    // first and both get that one.
    std::lock_guard lock(mutex_);
    return cache_.emplace(key, std::move(object)).first->second;
}

} // namespace torv::backend
