/*
 * Shows sessions as a row of cards in a strip that scrolls sideways, and passes the user's
 * requests on as signals. setSessions() replaces the whole row when the list changes and hides the
 * section when the list is empty. The arrow buttons call nudge(), which animates the strip's
 * horizontal scroll bar. Opening, deleting and clearing change nothing here: the owner acts on the
 * signal and then calls setSessions() with the new list.
 */
#include "features/home/recent_section.h"

#include "core/theme/motion.h"
#include "features/home/session_card.h"
#include "ui/common/buttons.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/section_title.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace torv {
namespace {

struct RecentStyle {
    int titleGap = 14;
    int cardGap = 12;
    int buttonGap = 6;
    int scrollMs = 280;
};

} // namespace

RecentSection::RecentSection(QWidget* parent)
    : QWidget(parent)
    , m_strip(new QScrollArea)
    , m_scroll(new QVariantAnimation(this))
{
    const RecentStyle s;
    setObjectName(QStringLiteral("recentSection"));
    auto* trailing = new QWidget;
    auto* buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(s.buttonGap);
    auto* left = new RoundIconButton(QStringLiteral("chevron_left"), QStringLiteral("Scroll left"));
    left->setObjectName(QStringLiteral("scrollLeft"));
    auto* right =
        new RoundIconButton(QStringLiteral("chevron_right"), QStringLiteral("Scroll right"));
    right->setObjectName(QStringLiteral("scrollRight"));
    auto* clear = makeButton(QStringLiteral("Clear all"), ButtonVariant::Text,
                             QStringLiteral("cleaning_services"));
    clear->setObjectName(QStringLiteral("clearAll"));
    setButtonAccent(clear, ColorRole::Muted);
    buttons->addWidget(left);
    buttons->addWidget(right);
    buttons->addWidget(clear);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(s.titleGap);
    column->addWidget(new SectionTitle(QStringLiteral("Continue where you left off"), trailing));

    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("recentStripHost"));
    host->setAttribute(Qt::WA_TranslucentBackground);
    m_row = new QHBoxLayout(host);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(s.cardGap);
    m_strip->setObjectName(QStringLiteral("recentStrip"));
    m_strip->setWidget(host);
    m_strip->setWidgetResizable(true);
    m_strip->setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still keep the range and position that nudge() works with.
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setFixedHeight(kStripHeight);
    m_strip->viewport()->setAutoFillBackground(false);
    host->setAutoFillBackground(false);
    column->addWidget(m_strip);

    m_scroll->setDuration(s.scrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_strip->horizontalScrollBar()->setValue(v.toInt()); });
    connect(left, &QAbstractButton::clicked, this, [this] { nudge(-kNudge); });
    connect(right, &QAbstractButton::clicked, this, [this] { nudge(kNudge); });
    connect(clear, &QPushButton::clicked, this, &RecentSection::clearAllRequested);
    // An explicit hide also keeps the section hidden when its parent is shown, until setSessions()
    // brings sessions.
    hide();
}

void RecentSection::setSessions(const QList<ChatSessionModel>& sessions)
{
    // Both the list and the visibility must match to skip the work. isVisible() is also false
    // while a parent is hidden, so an unchanged list that is not empty is built again in that
    // case.
    if (sessions == m_sessions && isVisible() == !sessions.isEmpty())
        return;
    m_sessions = sessions;
    // takeAt() hands over the item but not its widget, so both are disposed of. The widget is
    // deleted later because this call may come from a handler of that very card. The stretch at
    // the end has no widget.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const ChatSessionModel& session : sessions) {
        // The handlers hold copies of the session, so they do not depend on the caller's list or
        // on m_sessions.
        m_row->addWidget(new SessionCard(
            session, [this, session] { Q_EMIT openRequested(session); },
            [this, session] { Q_EMIT deleteRequested(session); }));
    }
    // Takes up the spare width, so that a few cards stay at the left instead of spreading out.
    m_row->addStretch(1);
    setVisible(!sessions.isEmpty());
}

void RecentSection::nudge(int offset)
{
    QScrollBar* bar = m_strip->horizontalScrollBar();
    // Quick clicks add up from the pending target, not from the current position. If a second
    // click comes while the bar is at 100 on its way to 340, the new target is 680, or the bar's
    // maximum if that is less. This has to be read before stop() changes the state.
    const int from = m_scroll->state() == QAbstractAnimation::Running ? m_scroll->endValue().toInt()
                                                                      : bar->value();
    const int to = std::clamp(from + offset, 0, bar->maximum());
    m_scroll->stop();
    // The movement starts where the strip is now, so the change of target causes no jump.
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(to);
    motion::start(m_scroll);
}

} // namespace torv
