#include "services/host/method_channel.h"

namespace torv {

MethodChannel::MethodChannel(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name))
{
}

void MethodChannel::setMethodCallHandler(Handler handler) { m_handler = std::move(handler); }

MethodReply MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) const
{
    if (!m_handler)
        return {};
    // A copy, so a handler that replaces itself while answering finishes this call first.
    const Handler handler = m_handler;
    return handler(method, arguments);
}

} // namespace torv
