#include "build_settings.h"
#include "features/update/install_status.h"
#include "features/update/update_controller.h"
#include "features/update/update_installer.h"
#include "features/update/update_service.h"
#include "main/app_version.h"
#include "state/app_state.h"

namespace torv {

UpdateController& AppState::updateController()
{
    return lazy(m_updates, [] {
        auto service = std::make_shared<const UpdateService>(
            UpdateService::Options{.webHost = QUrl(QString::fromUtf8(build::webHost)),
                                   .version = appVersion()},
            std::shared_ptr<UpdateInstaller>(makePlatformInstaller()));
        return std::make_shared<UpdateController>(std::move(service),
                                                  std::make_shared<AssumedInstallStatus>());
    });
}

UpdateChecks& AppState::updates() { return updateController(); }

} // namespace torv
