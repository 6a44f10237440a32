/*
 * Filters the application object's events, passing the app's own links to AppLinks and letting
 * everything else through.
 */
#include "main/link_events.h"

#include "services/links/app_links.h"

#include <QFileOpenEvent>

namespace torv {

LinkEvents::LinkEvents(AppLinks& links, QObject& application, QObject* parent)
    : QObject(parent)
    , m_links(links)
{
    application.installEventFilter(this);
}

bool LinkEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        if (AppLinks::isAppLink(url)) {
            m_links.deliver(url);
            m_links.requestRaise();
            // Marks the event as handled, so the application object never gets it; other file-open
            // events still do.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace torv
