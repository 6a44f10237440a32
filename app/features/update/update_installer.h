#pragma once

#include "core/app_export.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

namespace torv {

// Thrown when the app does not live where it can replace itself; the update controller
// turns it into the "move the app" screen.
class TORV_APP_EXPORT RelocateRequired : public std::runtime_error {
public:
    RelocateRequired()
        : std::runtime_error("the app must be moved before it can install updates")
    {
    }
};

// Puts a verified release image in place of the running app and ends the process.
class TORV_APP_EXPORT UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;

    // Fails by throwing: RelocateRequired, or a std::runtime_error whose message says what
    // failed. On success the new version is in place and the app is on its way out: the
    // process ends, or its event loop has been told to quit and the call returns.
    virtual QCoro::Task<void> installAndExit(QString imagePath) = 0;
};

class InstallStatus;

// The installer this platform's builds use. Where the host decides whether the app may replace
// itself (macOS), the installer asks `installStatus`; on Linux it applies the same rule itself.
TORV_APP_EXPORT std::unique_ptr<UpdateInstaller>
makePlatformInstaller(std::shared_ptr<InstallStatus> installStatus);

} // namespace torv
