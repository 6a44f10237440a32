/*
 * Carries a refusal's code, status and body, and words it for users and logs.
 */
#include "services/torv_api_exception.h"

namespace torv {

// m_what is built from m_error and m_status, so it must stay declared after them; what() returns a
// pointer into it.
TorvApiException::TorvApiException(QString error, int status, QJsonObject body)
    : m_error(std::move(error))
    , m_status(status)
    , m_body(std::move(body))
    , m_what(toString().toStdString())
{
}

QString TorvApiException::friendlyMessage() const
{
    if (isNeedsModel())
        return QStringLiteral("Add the exact model so I can build the right guide — e.g. “iPhone "
                              "15 Pro”, not just “iPhone”.");
    return QStringLiteral("Something went wrong. Please try again.");
}

QString TorvApiException::toString() const
{
    // The error text goes in last, so a "%1" inside it is not replaced.
    return QStringLiteral("TorvApiException(%1, %2)").arg(m_status).arg(m_error);
}

} // namespace torv
