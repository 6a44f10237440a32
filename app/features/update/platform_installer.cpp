#include "features/update/update_installer.h"

namespace torv {

namespace {

// Until the platform installers are part of the build: every installation fails with a
// message that says so.
class UnavailableInstaller final : public UpdateInstaller {
public:
    QCoro::Task<void> installAndExit(QString) override
    {
        throw std::runtime_error("Installing updates isn't available in this build yet.");
        co_return;
    }
};

} // namespace

std::unique_ptr<UpdateInstaller> makePlatformInstaller()
{
    return std::make_unique<UnavailableInstaller>();
}

} // namespace torv
