#pragma once

#include "core/app_export.h"
#include "features/update/install_status.h"

#include <QPointer>

namespace torv {

class MethodChannel;

// Asks the host over its updater channel. A channel that is gone, unanswered or failing, or an
// answer that is not a boolean, leaves the app where it is: properly installed, not moved.
class TORV_APP_EXPORT ChannelInstallStatus final : public InstallStatus {
public:
    explicit ChannelInstallStatus(MethodChannel& channel);

    QCoro::Task<bool> isProperlyInstalled() override;
    QCoro::Task<bool> relocate() override;

private:
    bool ask(const QString& method, bool otherwise) const;

    QPointer<MethodChannel> m_channel;
};

} // namespace torv
