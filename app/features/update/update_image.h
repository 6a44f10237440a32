#pragma once

#include "core/app_export.h"
#include "features/update/update_info.h"

#include <QDir>
#include <QString>

#include <optional>

namespace torv::updateimage {

// The release image's file name ending on this platform, without the dot.
TORV_APP_EXPORT QString extension();

// Where the image of `info` is downloaded: "TorvaneAI-<version>.<extension>" in `tempDir`,
// so a half-finished image of the same version is found again by the next attempt.
// Nothing for a version that would name a file outside `tempDir`.
TORV_APP_EXPORT std::optional<QString> target(const UpdateInfo& info,
                                              const QString& tempDir = QDir::tempPath());

// The folder and script of one installation, sharing one stamp.
struct InstallPaths {
    QString mountPoint;
    QString relaunchScript;
};
TORV_APP_EXPORT InstallPaths installPaths(qint64 stampMicros,
                                          const QString& tempDir = QDir::tempPath());
// Now, in microseconds since the epoch: taken once per installation.
TORV_APP_EXPORT qint64 installStamp();

// Whether `file` is the image `info` describes: its length (when `info` gives one) and its
// SHA-256 digest, read in fixed-size chunks so memory does not grow with the file. An image
// without a published digest, a missing file or a failed read is refused.
TORV_APP_EXPORT bool verify(const QString& file, const UpdateInfo& info);

} // namespace torv::updateimage
