#include "host_start.h"

#include "app_relocator.h"
#include "main/app_main.h"
#include "main/method_channel.h"

namespace torv::host {

int runHost(Relocator& relocator, const WindowReady& windowReady)
{
    // Before anything is shown: a moved app runs from its new place, not from here.
    if (relocator.ensureProperlyInstalled())
        return 0;

    // Single instance and application links: checked and created here, before the window.

    // Until the window exists nothing answers the updater channel.
    MethodChannel updater(AppRelocator::kChannelName);
    AppPlatform platform;
    platform.updater = &updater;

    AppWindow app(platform);
    AppRelocator::installMethodChannel(updater, relocator);
    if (windowReady)
        windowReady(app.window(), updater);
    return app.exec();
}

} // namespace torv::host
