/*
 * Filters the links handed to the app and passes them on through linkOpened. Links that arrive
 * with no listener wait in m_pending, and connecting to the signal schedules their delivery.
 */
#include "services/links/app_links.h"

#include <QMetaMethod>
#include <QTimer>

namespace torv {

AppLinks::AppLinks(QObject* parent)
    : QObject(parent)
{
}

bool AppLinks::isAppLink(const QUrl& link)
{
    // The length is that of the encoded form, where one non-ASCII character can take several
    // bytes.
    return link.isValid() && link.scheme() == QLatin1String(scheme) && link.userInfo().isEmpty() &&
           link.toEncoded().size() <= maxLinkLength;
}

QUrl AppLinks::linkFromArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        // The prefix test ignores case because QUrl lower-cases the scheme when parsing.
        if (argument.size() > maxLinkLength ||
            !argument.startsWith(QLatin1String(scheme) + QLatin1Char(':'), Qt::CaseInsensitive))
            continue;
        const QUrl link(argument, QUrl::StrictMode);
        if (isAppLink(link))
            return link;
    }
    return {};
}

void AppLinks::deliver(const QUrl& link)
{
    if (!isAppLink(link))
        return;
    // While older links wait, a new one queues behind them, which keeps the order of arrival.
    if (isSignalConnected(QMetaMethod::fromSignal(&AppLinks::linkOpened)) && m_pending.isEmpty())
        Q_EMIT linkOpened(link);
    else
        m_pending.append(link);
}

void AppLinks::requestRaise() { Q_EMIT raiseRequested(); }

void AppLinks::connectNotify(const QMetaMethod& signal)
{
    // The listener is still being connected: the kept links go out from the event loop.
    if (signal == QMetaMethod::fromSignal(&AppLinks::linkOpened) && !m_pending.isEmpty())
        QTimer::singleShot(0, this, &AppLinks::deliverPending);
}

void AppLinks::deliverPending()
{
    // The connection is tested before each link, so if a listener disconnects midway the rest stay
    // kept.
    while (!m_pending.isEmpty() &&
           isSignalConnected(QMetaMethod::fromSignal(&AppLinks::linkOpened))) {
        Q_EMIT linkOpened(m_pending.takeFirst());
    }
}

} // namespace torv
