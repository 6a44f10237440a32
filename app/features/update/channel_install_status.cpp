/*
 * Puts both install questions to the host through ask, each with its own fallback: true for the
 * place, false for the move.
 */
#include "features/update/channel_install_status.h"

#include "services/host/method_channel.h"

namespace torv {

ChannelInstallStatus::ChannelInstallStatus(MethodChannel& channel)
    : m_channel(&channel)
{
}

QCoro::Task<bool> ChannelInstallStatus::isProperlyInstalled()
{
    co_return ask(QStringLiteral("isProperlyInstalled"), true);
}

QCoro::Task<bool> ChannelInstallStatus::relocate()
{
    co_return ask(QStringLiteral("relocate"), false);
}

bool ChannelInstallStatus::ask(const QString& method, bool otherwise) const
{
    if (!m_channel)
        return otherwise;
    const MethodReply reply = m_channel->invokeMethod(method);
    // toBool would also convert numbers and text, so the type is checked first.
    if (!reply.succeeded() || reply.value.typeId() != QMetaType::Bool)
        return otherwise;
    return reply.value.toBool();
}

} // namespace torv
