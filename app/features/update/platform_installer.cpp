/*
 * Chooses the installer at compile time; on Linux and macOS it gets the runner that starts real
 * programs. Only the macOS one uses the install status, since the Linux one looks at its own
 * folder.
 */
#include "features/update/update_installer.h"

#include "features/update/install_status.h"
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
        // Never reached, but it makes this a coroutine: the exception is held in the task and
        // thrown where that is awaited, not by the call itself.
        co_return;
    }
};

} // namespace
#endif

std::unique_ptr<UpdateInstaller> makePlatformInstaller(std::shared_ptr<InstallStatus> installStatus)
{
#if defined(__linux__)
    Q_UNUSED(installStatus);
    return std::make_unique<LinuxInstaller>(makeSystemProcessRunner());
#elif defined(__APPLE__)
    MacInstallerOptions options;
    // The captured pointer lives in the lambda, not in the coroutine's frame, so the lambda has to
    // exist until the answer is there; MacInstaller keeps it in its options.
    options.isProperlyInstalled = [installStatus]() -> QCoro::Task<bool> {
        co_return co_await installStatus->isProperlyInstalled();
    };
    return std::make_unique<MacInstaller>(makeSystemProcessRunner(), std::move(options));
#else
    Q_UNUSED(installStatus);
    return std::make_unique<UnavailableInstaller>();
#endif
}

} // namespace torv
