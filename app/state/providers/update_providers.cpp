/*
 * Assembles the update feature from the bottom up: an install status, a platform installer that
 * uses it, a service around the installer, and the controller on top. The controller and the
 * installer share one status object.
 */
#include "build_settings.h"
#include "core/version/app_version.h"
#include "features/update/channel_install_status.h"
#include "features/update/install_status.h"
#include "features/update/update_controller.h"
#include "features/update/update_installer.h"
#include "features/update/update_service.h"
#include "state/app_state.h"

namespace torv {

UpdateController& AppState::updateController()
{
    return lazy(m_updates, [this] {
        std::shared_ptr<InstallStatus> installStatus;
        // Without an updater channel there is no one to ask, so an assumed status takes its place.
        if (MethodChannel* channel = updaterChannel())
            installStatus = std::make_shared<ChannelInstallStatus>(*channel);
        else
            installStatus = std::make_shared<AssumedInstallStatus>();
        auto service = std::make_shared<const UpdateService>(
            UpdateService::Options{.webHost = QUrl(QString::fromUtf8(build::webHost)),
                                   .version = appVersion()},
            std::shared_ptr<UpdateInstaller>(makePlatformInstaller(installStatus)));
        // The status may be moved only now: the installer above was given it first, and an earlier
        // move would have handed that call a null pointer.
        return std::make_shared<UpdateController>(std::move(service), std::move(installStatus));
    });
}

// The same object behind a narrower type, so both accessors act on one state.
UpdateChecks& AppState::updates() { return updateController(); }

} // namespace torv
