#include "features/home/open_teardown.h"

#include "main/navigator.h"
#include "ui/common/buttons.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace torv {

QCoro::Task<void> openTeardownScreen(Navigator& navigator, AppState&, Guide guide,
                                     ChatSessionModel session)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("teardownPage"));
    page->setProperty("sessionId", session.id);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* title = new ThemedLabel(guide.title, TextStyle::HeadlineSmall);
    title->setObjectName(QStringLiteral("teardownTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    const qsizetype steps = guide.content.steps.size();
    auto* count = new ThemedLabel(steps == 1 ? QStringLiteral("1 step")
                                             : QStringLiteral("%1 steps").arg(steps),
                                  TextStyle::BodyMedium);
    count->setObjectName(QStringLiteral("teardownSteps"));
    count->setAlignment(Qt::AlignHCenter);
    count->setColorRole(ColorRole::Muted);
    column->addWidget(count);
    column->addSpacing(18);
    auto* back = makeButton(QStringLiteral("Back to home"), ButtonVariant::Outlined,
                            QStringLiteral("arrow_back"));
    back->setObjectName(QStringLiteral("teardownBack"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QPointer<Navigator> nav(&navigator);
    QObject::connect(back, &QPushButton::clicked, page, [nav, page] {
        if (nav && nav->currentPage() == page)
            nav->pop();
    });
    // Resumed from the event loop once the page has gone, not from inside its destructor.
    auto* closed = new QTimer;
    closed->setSingleShot(true);
    QObject::connect(page, &QObject::destroyed, closed, [closed] { closed->start(0); });
    navigator.push(page);
    co_await qCoro(closed, &QTimer::timeout);
    closed->deleteLater();
}

} // namespace torv
