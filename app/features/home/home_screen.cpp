/*
 * Lays the home page out as one scrolling column over an ambient background and connects its
 * parts. Text typed in the field goes to HomeSearch; each value it publishes comes back through
 * showSearch, which swaps the results panel with the example chips. Submitting opens the
 * highlighted result or, when there is none, asks for the exact model. Guides are opened through
 * GuideOpener with a context made for that one call. Removing sessions runs in coroutines that
 * hold their own copy of the dependencies and a guarded pointer to the screen, so they can finish
 * after the page has gone.
 */
#include "features/home/home_screen.h"

#include "core/timing/debounce_timer.h"
#include "data/repositories/session_repository.h"
#include "features/home/clear_history_dialog.h"
#include "features/home/device_showcase.h"
#include "features/home/example_chips.h"
#include "features/home/hero_search_field.h"
#include "features/home/home_search.h"
#include "features/home/popular_grid.h"
#include "features/home/recent_section.h"
#include "features/home/recent_sessions.h"
#include "features/home/search_results.h"
#include "services/backend/backend_reachability.h"
#include "ui/common/ambient_background.h"
#include "ui/common/fade_in.h"
#include "ui/common/floating_notice.h"
#include "ui/common/model_badge.h"
#include "ui/common/section_title.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace torv {
namespace {

// Sizes are in pixels, fades in milliseconds. fieldGlow counts twice: it comes off the side
// padding (48 - 14 = 34) and is added back inside the column, whose maximum becomes 1000 + 2 * 14
// = 1028.
struct HomeStyle {
    int maxWidth = 1000;
    int paddingH = 48;
    int fieldGlow = 14; // the search field's glow, outside its box
    int paddingV = 36;
    FadeInStyle entrance{.durationMs = 400, .easing = QEasingCurve::OutCubic};
    int badgeGap = 18;
    int headlineGap = 12;
    int lineGap = 22;
    int fieldGap = 10;
    int sectionGap = 32;
    int titleGap = 16;
    FadeInStyle panelFade{.durationMs = 200};
};

} // namespace

// deps is partly moved from before the body runs. The body reads only its devices and
// reachability, which are references and so are untouched by the moves.
HomeScreen::HomeScreen(HomeDeps deps, Clocks clocks, QWidget* parent)
    : QWidget(parent)
    , m_opener(std::move(deps.opener))
    , m_clocks(std::move(clocks))
    , m_recent(std::move(deps.recent))
{
    const HomeStyle s;
    setObjectName(QStringLiteral("homeScreen"));
    // Without a factory in the clocks, a real timer paces the search.
    auto timer =
        m_clocks.searchPause ? m_clocks.searchPause() : std::make_unique<QtDebounceTimer>();
    m_search = new HomeSearch(deps.devices, std::move(timer), this);

    // Created before the scroll area, so it is stacked beneath it. The two overlap, which is why
    // resizeEvent places them and no layout does.
    auto* background = new AmbientBackground(this);
    m_background = background;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so long text wraps; there is no horizontal bar to
    // reach anything wider.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(page);
    // The column keeps room for the field's glow at its sides, so the field's box lines up
    // with the headline and the panels while its glow is not cut off.
    centring->setContentsMargins(s.paddingH - s.fieldGlow, s.paddingV, s.paddingH - s.fieldGlow,
                                 s.paddingV);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("homeColumn"));
    body->setMaximumWidth(s.maxWidth + 2 * s.fieldGlow);
    // The body takes all the width up to its maximum, and the rest goes to the two stretches. On a
    // page 1200 wide, the margins leave 1132, the body takes 1028 and 52 remain on each side.
    centring->addStretch(0);
    centring->addWidget(body, 1);
    centring->addStretch(0);
    m_scroll->setWidget(page);

    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Everything but the search field sits inside the glow's room.
    const auto add = [&column, g = s.fieldGlow](QWidget* widget, Qt::Alignment align = {}) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(g, 0, g, 0);
        row->addWidget(widget, 0, align);
        column->addLayout(row);
    };

    // The badge starts from the state known now; the signal brings the later changes.
    auto* badge = new ModelBadge(deps.reachability.isOnline());
    badge->setObjectName(QStringLiteral("coachBadge"));
    connect(&deps.reachability, &BackendReachability::changed, badge, &ModelBadge::setOnline);
    add(badge, Qt::AlignLeft);
    fadeIn(badge, s.entrance);
    column->addSpacing(s.badgeGap);
    auto* headline = new ThemedLabel(QStringLiteral("What device are you\nopening today?"),
                                     TextStyle::DisplaySmall);
    headline->setObjectName(QStringLiteral("homeHeadline"));
    add(headline);
    fadeIn(headline, s.entrance);
    column->addSpacing(s.headlineGap);
    auto* line =
        new ThemedLabel(QStringLiteral("Type the brand and model — I'll line up the steps, "
                                       "tools, and warnings before you touch a screw."),
                        TextStyle::BodyLarge);
    line->setColorRole(ColorRole::Muted);
    line->setWordWrap(true);
    add(line);
    // The 14 stands for fieldGlow and has to change with it: 22 - 14 leaves 8 pixels here.
    column->addSpacing(s.lineGap - 14); // the field's glow takes the rest

    m_field = new HeroSearchField;
    column->addWidget(m_field);
    column->addSpacing(s.fieldGap - 14);
    m_results = new SearchResults;
    m_results->hide();
    add(m_results);
    m_chips = new ExampleChips;
    add(m_chips);
    column->addSpacing(s.sectionGap);
    add(new DeviceShowcase);
    column->addSpacing(s.sectionGap);
    m_recentSection = new RecentSection;
    add(m_recentSection);
    // This gap is a widget and not plain spacing, because it has to disappear together with the
    // recent section.
    auto* recentGap = new QWidget;
    recentGap->setFixedHeight(s.sectionGap);
    recentGap->hide();
    add(recentGap);
    add(new SectionTitle(QStringLiteral("Popular on the bench")));
    column->addSpacing(s.titleGap);
    auto* grid = new PopularGrid;
    add(grid);
    column->addStretch(1);

    connect(m_field, &HeroSearchField::textChanged, m_search, &HomeSearch::onQueryChanged);
    connect(m_field, &HeroSearchField::submitted, this, &HomeScreen::submit);
    connect(m_field, &HeroSearchField::highlightMoved, this, &HomeScreen::moveHighlight);
    // A new value may hold a different list, so the old index means nothing and the highlight
    // returns to the first row before the panel is drawn.
    connect(m_search, &HomeSearch::changed, this, [this] {
        m_highlight = 0;
        showSearch();
    });
    connect(m_results, &SearchResults::openRequested, this, &HomeScreen::open);
    connect(m_results, &SearchResults::generateRequested, this, &HomeScreen::generate);
    connect(m_chips, &ExampleChips::exampleChosen, this, &HomeScreen::useExample);
    connect(grid, &PopularGrid::searchRequested, this, &HomeScreen::useExample);

    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_recentSection, &RecentSection::openRequested, this,
            [this](const ChatSessionModel& session) {
                GuideOpener::openSession(openerContext(), session);
            });
    connect(m_recentSection, &RecentSection::deleteRequested, this, &HomeScreen::deleteSession);
    connect(m_recentSection, &RecentSection::clearAllRequested, this, &HomeScreen::clearAll);
    auto follow = [this, recentGap](const RecentSessions::Value& value) {
        // Loading keeps what is shown; a failure or an empty list takes no room. A refresh
        // that fails (the server went away) keeps the cards already shown, so a teardown
        // opened before opens again from the copy kept on this computer.
        if (value.status == RecentSessions::Status::Loading ||
            (value.status == RecentSessions::Status::Failed &&
             !m_recentSection->sessions().isEmpty()))
            return;
        // A failure gets this far only when no cards are shown, so passing an empty list then
        // loses nothing.
        m_recentSection->setSessions(value.status == RecentSessions::Status::Ready
                                         ? value.sessions
                                         : QList<ChatSessionModel>{});
        // isVisibleTo gives the section's own state even while the page is not on screen, as in
        // the first call from this constructor; isVisible would be false then.
        recentGap->setVisible(m_recentSection->isVisibleTo(this));
    };
    connect(m_recent.get(), &RecentSessions::changed, this, follow);
    // The list is shared and may have been loaded already, in which case no signal would announce
    // it.
    follow(m_recent->value());

    // Keyboard: Ctrl+F anywhere on the page, "/" when no text field takes it.
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::Find), QKeySequence(Qt::Key_Slash)}) {
        auto* shortcut = new QShortcut(keys, this);
        // The keys work while the focus is on this screen or inside it, not from other pages of
        // the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &HomeScreen::focusSearch);
    }
}

HomeScreen::~HomeScreen() = default;

QLineEdit* HomeScreen::searchField() const { return m_field->lineEdit(); }

// The context copies the dependencies and holds the page by a guarded pointer, so a flow that
// outlives the screen can notice that it has gone.
GuideOpenerContext HomeScreen::openerContext()
{
    return {.page = this, .deps = m_opener, .stageTimer = m_clocks.loaderStages};
}

void HomeScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again each time the page returns. Only the first one moves the focus, so
    // coming back leaves it where it was.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        // Arriving on the page: the caret waits after any text, nothing is selected.
        m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
        m_field->lineEdit()->end(false);
    }
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    m_scroll->setGeometry(rect());
}

// Unlike the first arrival, this selects the old query, so that typing replaces it.
void HomeScreen::focusSearch()
{
    m_field->lineEdit()->setFocus(Qt::ShortcutFocusReason);
    m_field->lineEdit()->selectAll();
}

// Brings the panel and the chips in line with the search; exactly one of them is shown. One typed
// character gives a lastQuery of size 1 and keeps the chips, while two make a search pending and
// bring up the panel.
void HomeScreen::showSearch()
{
    const HomeSearch::Value& v = m_search->value();
    const bool panel = v.showsPanel();
    m_results->show(v.lastQuery, v.results, v.searching, v.failed, m_highlight);
    // isHidden is true only when the panel was hidden explicitly, so the fade runs as it appears
    // and not again at each new value.
    if (panel && m_results->isHidden()) {
        m_results->setVisible(true);
        fadeIn(m_results, HomeStyle{}.panelFade);
    } else if (!panel) {
        m_results->hide();
    }
    m_chips->setVisible(!panel);
}

void HomeScreen::moveHighlight(int delta)
{
    const int rows = int(m_search->value().results.size());
    // A pending search still carries the previous rows, so the highlight does not move over them.
    // The empty check also protects the clamp, whose upper bound would be -1.
    if (rows == 0 || m_search->value().searching)
        return;
    // The highlight stops at the ends and does not wrap: with 3 rows, Down on row 2 gives 3,
    // clamped back to 2.
    m_highlight = std::clamp(m_highlight + delta, 0, rows - 1);
    m_results->setHighlight(m_highlight);
}

void HomeScreen::submit()
{
    const HomeSearch::Value& v = m_search->value();
    if (!v.results.isEmpty()) {
        open(v.results.at(std::clamp(m_highlight, 0, int(v.results.size()) - 1)));
        return;
    }
    // The same threshold as in HomeSearch: fewer than two characters after trimming do nothing.
    if (m_field->lineEdit()->text().trimmed().size() > 1)
        generate();
}

void HomeScreen::open(const SearchResult& result)
{
    // The id alone does not tell the two kinds of guide apart; every source other than "ai" is
    // opened as a verified one.
    if (result.source == QLatin1String("ai"))
        GuideOpener::openAi(openerContext(), result.id);
    else
        GuideOpener::openVerified(openerContext(), result.id);
}

void HomeScreen::generate()
{
    // Takes the field's present text and not lastQuery, which stays behind while a search is
    // pending.
    GuideOpener::confirmAndGenerate(openerContext(), m_field->lineEdit()->text().trimmed());
}

void HomeScreen::useExample(const QString& text)
{
    // setText runs the search through the field's change signal.
    m_field->lineEdit()->setText(text);
    m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
    // The popular cards sit at the bottom of the page, so a click there could otherwise change a
    // field that is scrolled out of view.
    m_scroll->ensureWidgetVisible(m_field);
}

void HomeScreen::deleteSession(const ChatSessionModel& session)
{
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](QPointer<HomeScreen> self, GuideOpenerDeps deps, ChatSessionModel s) -> QCoro::Task<void> {
        // The holder owns what the references in deps point to, so it is checked before they are
        // used and again after each wait.
        if (!deps.holder)
            co_return;
        bool ok = true;
        // Nobody awaits this task, so a failure has to be turned into a notice here.
        try {
            co_await deps.sessions.deleteSession(s.id);
        } catch (...) {
            ok = false;
        }
        if (!ok) {
            if (self)
                FloatingNotice::show(self, QStringLiteral("Couldn't remove that — try again."));
            co_return;
        }
        // The two checks are separate because the app may outlive the page: the list is then still
        // refreshed, only the notice is left out.
        if (deps.holder)
            deps.invalidateRecentSessions();
        if (self)
            FloatingNotice::show(self, QStringLiteral("Removed “") + s.title +
                                           QStringLiteral("” from your history"));
    }(this, m_opener, session);
}

void HomeScreen::clearAll()
{
    [](QPointer<HomeScreen> self, GuideOpenerDeps deps) -> QCoro::Task<void> {
        const bool confirmed = co_await ClearHistoryDialog::ask(self);
        // The dialog may stay open for long, so the holder is checked after the answer, just
        // before the sessions are used.
        if (!confirmed || !deps.holder)
            co_return;
        bool ok = true;
        try {
            co_await deps.sessions.deleteAll();
        } catch (...) {
            ok = false;
        }
        // After a failure the list is not refreshed, and the cards stay as they are.
        if (ok && deps.holder)
            deps.invalidateRecentSessions();
        if (self)
            FloatingNotice::show(self, ok ? QStringLiteral("Teardown history cleared")
                                          : QStringLiteral("Couldn't clear history — try again."));
    }(this, m_opener);
}

} // namespace torv
