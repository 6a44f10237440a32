/*
 * Holds what a refused function call came back with and turns it into texts: a fixed form for
 * what(), advice for the user chosen by error code, and the server's own message.
 */
#include "services/torv_api_exception.h"

#include <algorithm>

namespace torv {

// m_what is built by toString(), which reads m_error and m_status, so it has to stay declared
// after both.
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
    // A guide the server refused to write: saying only "something went wrong" would send the
    // user to try the same again.
    if (m_error == QLatin1String("rate_limited")) {
        const int seconds = m_body.value(QStringLiteral("retry_after")).toInt(3600);
        // Rounded up to whole minutes, at least one: 61 s gives 2 and 0 s gives 1. Without an
        // integer retry_after, the default of 3600 s reads as 60 minutes.
        const int minutes = std::max(1, (seconds + 59) / 60);
        const QString wait =
            minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
        return QStringLiteral("You've asked for many new guides in a short time. Try again in %1, "
                              "or open a guide from the library.")
            .arg(wait);
    }
    if (m_error == QLatin1String("guide_rejected"))
        return QStringLiteral("Velka couldn't write a guide for that device that passes the "
                              "safety checks. Check the exact model, or open a verified guide.");
    return QStringLiteral("Something went wrong. Please try again.");
}

QString TorvApiException::serverMessage() const
{
    return m_body.value(QStringLiteral("message")).toString().trimmed();
}

QString TorvApiException::toString() const
{
    // The error is filled in last, so a "%1" inside its text is not taken for a placeholder.
    return QStringLiteral("TorvApiException(%1, %2)").arg(m_status).arg(m_error);
}

} // namespace torv
