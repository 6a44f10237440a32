#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace torv::backend {

// Public media: guide step illustrations, drawn on first request and kept in memory.
// Paths are parsed against fixed lists, so no request ever reaches the file system.
class MediaService {
public:
    struct Object {
        std::shared_ptr<const std::string> bytes;
        std::string contentType;
        std::string etag;
    };
    // path below /storage/v1/object/public/, e.g. "guide-media/phone/battery/step-3.png"
    std::optional<Object> find(std::string_view path);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, Object> cache_;
};

} // namespace torv::backend
