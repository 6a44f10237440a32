#include "host_start.h"

#include "app_relocator.h"
#include "main/app_main.h"
#include "services/host/method_channel.h"
#include "services/links/app_links.h"
#include "single_instance.h"

#include <QCoreApplication>

namespace torv::host {

int runHost(Relocator& relocator, const WindowReady& windowReady)
{
    // Before anything is shown: a moved app runs from its new place, not from here.
    if (relocator.ensureProperlyInstalled())
        return 0;

    // Single instance and application links: checked and created here, before the window. A
    // later start hands its link to the running instance and ends.
    AppLinks links;
    if (const std::optional<int> handedOver =
            claimSingleInstance(QCoreApplication::arguments(), links))
        return *handedOver;

    // Until the window exists nothing answers the updater channel.
    MethodChannel updater(AppRelocator::kChannelName);
    AppPlatform platform;
    platform.updater = &updater;
    platform.links = &links;

    RunningApp app(platform);
    AppRelocator::installMethodChannel(updater, relocator);
    if (windowReady)
        windowReady(app.window(), updater);
    return app.exec();
}

} // namespace torv::host
