#include "features/update/update_installer.h"

#include "features/update/process_runner.h"
#if defined(__linux__)
#include "features/update/linux_installer.h"
#elif defined(__APPLE__)
#include "features/update/mac_installer.h"
#endif

namespace torv {

#if !defined(__linux__) && !defined(__APPLE__)
namespace {

// Platforms without an installer: every installation fails with a message that says so.
class UnavailableInstaller final : public UpdateInstaller {
public:
    QCoro::Task<void> installAndExit(QString) override
    {
        throw std::runtime_error("Installing updates isn't available on this system.");
        co_return;
    }
};

} // namespace
#endif

std::unique_ptr<UpdateInstaller> makePlatformInstaller()
{
#if defined(__linux__)
    return std::make_unique<LinuxInstaller>(makeSystemProcessRunner());
#elif defined(__APPLE__)
    MacInstallerOptions options;
    // Until the host answers over its updater channel, the bundle counts as properly installed.
    options.isProperlyInstalled = []() -> QCoro::Task<bool> { co_return true; };
    return std::make_unique<MacInstaller>(makeSystemProcessRunner(), std::move(options));
#else
    return std::make_unique<UnavailableInstaller>();
#endif
}

} // namespace torv
