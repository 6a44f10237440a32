#pragma once

#include <QString>

namespace torv {

// The version this installation reports. An installed package carries it in
// share/torvane/version beside bin/ (a release may ship the same binaries under a new version);
// without that file, as in a build tree, it is the version the build was configured with.
QString appVersion();

} // namespace torv
