#pragma once
#include "http/router.h"

#include <cstdint>
#include <limits>
#include <string>

namespace torv::backend {

struct ReleaseSettings {
    std::string dir; // <platform>.json manifests and the images they name
    // Testing aid: the first image answer is cut after this many body bytes.
    std::uint64_t cutFirstImageAfter = std::numeric_limits<std::uint64_t>::max();
};

// GET /wp-json/torvane/v1/update?platform=P&current=V and GET|HEAD /releases/<file>. No key needed:
// the app asks before anyone signs in.
void registerReleaseRoutes(Router& router, const ReleaseSettings& settings);

// Whether `current` is at least `latest`, comparing dot-separated numbers; texts that are not such
// versions compare as equal or not.
bool isCurrentVersion(const std::string& current, const std::string& latest);

} // namespace torv::backend
