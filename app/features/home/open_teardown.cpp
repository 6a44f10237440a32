#include "features/home/open_teardown.h"

#include "features/teardown/teardown_screen.h"
#include "ui/navigation/navigator.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTimer>

namespace torv {

QCoro::Task<void> openTeardownScreen(Navigator& navigator, TeardownDeps deps, Guide guide,
                                     ChatSessionModel session)
{
    auto* page = new TeardownScreen(deps, std::move(guide), std::move(session));
    // Closing it returns to the page it covers: the way back is named after that page.
    const QString back = Navigator::backText(navigator.currentPage());
    if (!back.isEmpty())
        page->setBackText(back);
    QPointer<Navigator> nav(&navigator);
    QObject::connect(page, &TeardownScreen::closed, page, [nav, page] {
        if (nav && nav->currentPage() == page)
            nav->pop();
    });
    // Resumed from the event loop once the page has gone, not from inside its destructor.
    auto* gone = new QTimer;
    gone->setSingleShot(true);
    QObject::connect(page, &QObject::destroyed, gone, [gone] { gone->start(0); });
    navigator.push(page);
    co_await qCoro(gone, &QTimer::timeout);
    gone->deleteLater();
}

} // namespace torv
