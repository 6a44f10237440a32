/*
 * Picks the relocator for the platform at compile time, keeps a single instance of it, and exposes
 * it to the app through a method channel. A call on the channel reaches the installed handler,
 * which passes the method name to answer(), and that turns the relocator's result into a reply.
 */
#include "app_relocator.h"

#include "linux_relocator.h"
#include "mac_relocator.h"

#include <QCoreApplication>
#include <QDir>

namespace torv::host::AppRelocator {

namespace {

#if defined(__APPLE__)
std::unique_ptr<Relocator> makePlatformRelocator()
{
    return std::make_unique<MacRelocator>(MacRelocatorParts{
        .files = makeSystemMacFiles(),
        .processes = makeSystemProcesses(),
        .appleScript = makeSystemAppleScript(),
        .translocation = makeSystemTranslocation(),
        // The bundle holds the program in Contents/MacOS/.
        .bundlePath =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")),
        .home = QDir::homePath(),
        .terminate = [] { QCoreApplication::exit(0); },
        .log = logToSystem,
    });
}
#else
std::unique_ptr<Relocator> makePlatformRelocator()
{
    return std::make_unique<LinuxRelocator>(systemLinuxRelocatorOptions());
}
#endif

} // namespace

Relocator& platform()
{
    // The first call needs an existing QCoreApplication, because building either relocator reads
    // applicationDirPath().
    static const std::unique_ptr<Relocator> relocator = makePlatformRelocator();
    return *relocator;
}

MethodReply answer(Relocator& relocator, const QString& method)
{
    if (method == QLatin1String("bundleLocation"))
        return MethodReply::success(relocator.bundleLocation());
    if (method == QLatin1String("isProperlyInstalled"))
        return MethodReply::success(relocator.isProperlyInstalled());
    // Unlike the two queries above, this one can move the app and end the process.
    if (method == QLatin1String("relocate"))
        return MethodReply::success(relocator.ensureProperlyInstalled());
    return MethodReply::notImplemented();
}

void installMethodChannel(MethodChannel& channel, Relocator& relocator)
{
    // The relocator is captured by reference, and the call's argument is ignored.
    channel.setMethodCallHandler(
        [&relocator](const QString& method, const QVariant&) { return answer(relocator, method); });
}

} // namespace torv::host::AppRelocator
