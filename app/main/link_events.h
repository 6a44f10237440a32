#pragma once

#include "core/app_export.h"

#include <QObject>

namespace torv {

class AppLinks;

// macOS hands a link to the app as a file-open event (to the running app, or to the one it
// starts) rather than as an argument; those links go to AppLinks like any other.
class TORV_APP_EXPORT LinkEvents : public QObject {
    Q_OBJECT
public:
    // Watches `application` (the QGuiApplication) for as long as this object lives; `parent`
    // must not outlive `links`.
    LinkEvents(AppLinks& links, QObject& application, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppLinks& m_links;
};

} // namespace torv
