// The home screen against the real local server: search as you type, the results panel,
// the keyboard, the recent strip and the popular grid.
#include "home_fixture.h"
#include "test_classes.h"

#include "data/repositories/device_repository.h"
#include "features/home/home_catalog.h"
#include "features/home/home_search.h"
#include "features/home/popular_grid.h"
#include "features/home/recent_section.h"
#include "features/home/recent_sessions.h"
#include "features/home/session_card.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_screen.h"
#include "ui/common/model_badge.h"
#include "ui/common/themed_label.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <QtTest>

using namespace torv;
using home_test::SearchAnswers;
using home_test::SignedInHome;

namespace {

// Keeps the order of the results. An empty list gives an empty list back, so a loop over the
// titles checks nothing unless results are known to be there.
QStringList titlesOf(const QList<SearchResult>& results)
{
    QStringList titles;
    for (const SearchResult& r : results)
        titles.append(r.title);
    return titles;
}

// A session for the verified guide `id`, moved to `step` (completed when asked).
ChatSessionModel sessionAt(SignedInHome& app, qint64 id, qint64 step, bool completed)
{
    // Each call is waited for before the next, since the session needs the loaded guide and the
    // step update needs the session's id. The returned model is the one from openForGuide; the
    // later step change is not copied into it.
    Guide guide = blockingWait(app.state->deviceRepo().loadVerified(id));
    ChatSessionModel session = blockingWait(app.sessions().openForGuide(guide));
    blockingWait(app.sessions().updateStep(session.id, step, completed));
    return session;
}

// Gives the id of the first hit, or -1 when nothing matches. The callers pass the id straight on
// to loadVerified, so their queries have to match a guide in the server's data.
qint64 verifiedId(SignedInHome& app, const QString& query)
{
    const QList<SearchResult> hits = blockingWait(app.state->deviceRepo().search(query));
    return hits.isEmpty() ? -1 : hits.first().id;
}

} // namespace

// One local server serves all tests here, while each test that needs the app builds its own
// SignedInHome with a newly signed-up account, so sessions made in one test do not show up in
// another. A test that stops the server has to bring it back before it ends, because the following
// tests sign up on it.
class HomeScreenTest : public QObject {
    Q_OBJECT

    LocalBackend m_server;
    // Shared by the client of each app and by SearchAnswers, which is how the helper can see the
    // replies to searches that the app itself sends.
    QNetworkAccessManager m_network;
    // The same store is handed to every app, so it is not reset between tests the way the account
    // is.
    MemoryPreferencesStore m_preferences;

private Q_SLOTS:
    // Qt Test runs this before the first test and runs none of the tests if it fails, so the
    // others can rely on a started server.
    void initTestCase() { QVERIFY(m_server.start()); }

    // The rows sit around the limit of two characters. The second is five characters long with its
    // spaces but must count as one, so the length has to be taken without the surrounding spaces.
    void typingShowsChipsOrSearches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searches");
        QTest::newRow("one character: chips, no search") << "a" << false;
        QTest::newRow("spaces around one character") << "  a  " << false;
        QTest::newRow("two characters: a pending search") << "ab" << true;
    }
    void typingShowsChipsOrSearches()
    {
        QFETCH(QString, text);
        QFETCH(bool, searches);
        SignedInHome app(m_server, m_network, m_preferences);
        QVERIFY(app.ready);
        app.type(text);
        // The timer is fired by hand only, so this looks at the state between typing and
        // searching: a pause is pending and no request has gone out yet.
        QCOMPARE(app.searchTimer->isPending(), searches);
        QCOMPARE(app.find("exampleChips")->isVisible(), !searches);
        QCOMPARE(app.find("searchResults")->isVisible(), searches);
        // The chips and the panel are there in both cases and differ in visibility, whereas this
        // row must not exist at all when no search is pending, so it is tested against null.
        QCOMPARE(app.find("searchingRow") != nullptr, searches);
        // The manual timer does not wait for this time, it only records it. Without a search no
        // pause was started, so there is no delay to compare.
        if (searches)
            QCOMPARE(app.searchTimer->lastDelay, std::chrono::milliseconds(320));
    }

    void oneSearchForQuickTyping()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        // The spy has to be connected before the typing, or a search started too early by "ipho"
        // would go unseen.
        QSignalSpy started(&app.home->search(), &HomeSearch::searchStarted);
        app.type(QStringLiteral("ipho"));
        app.type(QStringLiteral("iphone"));
        // Both changes of the field share one pause, which is fired once here. The single search
        // must therefore carry the text as it stands now, "iphone", and not "ipho".
        QVERIFY(app.searchNow());
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().toString(), QStringLiteral("iphone"));
        QVERIFY(titlesOf(app.home->search().value().results)
                    .contains(QStringLiteral("iPhone 13 Battery Replacement")));
    }

    void lateAnswerOfAnOlderQueryIsDropped()
    {
        // Three steps matter in order: the search for "ipho" is sent, the text changes, and only
        // then is the old answer handled. The old answer then belongs to a query that is no longer
        // in the field.
        SignedInHome app(m_server, m_network, m_preferences);
        QSignalSpy started(&app.home->search(), &HomeSearch::searchStarted);
        SearchAnswers answers(m_network);
        app.type(QStringLiteral("ipho"));
        app.searchTimer->fire(); // the search for "ipho" is on its way
        // This starts a new pause that stays unfired until searchNow below, which leaves room for
        // the old answer to arrive in between.
        app.type(QStringLiteral("macbook air"));
        QVERIFY(answers.waitFor(1)); // the server has answered "ipho" meanwhile
        QCOMPARE(started.size(), 1);
        // Searching stays true from the typing on, not just while a request runs, and the late
        // answer must not end it. The empty lastQuery shows that this answer was not stored
        // either.
        QVERIFY(app.home->search().value().searching);
        QVERIFY(app.home->search().value().lastQuery.isEmpty());
        QVERIFY(app.searchNow());
        QCOMPARE(app.home->search().value().lastQuery, QStringLiteral("macbook air"));
        for (const QString& title : titlesOf(app.home->search().value().results))
            QVERIFY2(title.contains(QStringLiteral("MacBook")), qPrintable(title));
    }

    void clearingWhileSearchingHidesThePanel()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        SearchAnswers answers(m_network);
        app.type(QStringLiteral("pixel 8"));
        app.searchTimer->fire();
        app.type(QString());
        // Checked at once, before the event loop can deliver the answer, so the clearing itself
        // has to hide the panel. The checks after waitFor then show that the answer does not bring
        // it back.
        QVERIFY(!app.find("searchResults")->isVisible());
        QVERIFY(app.find("exampleChips")->isVisible());
        QVERIFY(answers.waitFor(1)); // the answer for "pixel 8" arrives after the field was cleared
        QVERIFY(!app.find("searchResults")->isVisible());
        QVERIFY(app.home->search().value().results.isEmpty());
    }

    void resultsShowBothSourcesAndTheCallouts()
    {
        // The AI guide is generated before the search, because the test needs a result from each
        // source for the same query.
        SignedInHome app(m_server, m_network, m_preferences);
        // An AI guide written for a model the library lacks is found by the next search.
        const qint64 aiId =
            blockingWait(app.state->api().generateGuide(QStringLiteral("Pixel 8 Pro")));
        QVERIFY(aiId > 0);
        app.type(QStringLiteral("pixel 8"));
        QVERIFY(app.searchNow());
        const QList<SearchResult> results = app.home->search().value().results;
        // With at least two results, first and last are different entries, so the next two checks
        // prove the order: verified guides lead and AI guides come at the end.
        QVERIFY(results.size() >= 2);
        QCOMPARE(results.first().source, QStringLiteral("verified"));
        QCOMPARE(results.last().source, QStringLiteral("ai"));
        const auto rows = app.navigator->findChildren<QWidget*>(QStringLiteral("resultRow"));
        QCOMPARE(rows.size(), results.size());
        // The first result is highlighted without any key press, which is what lets Enter open it
        // straight away.
        QVERIFY(rows.first()->property("highlighted").toBool());
        QVERIFY(app.find("buildStrip"));
        // The strip and the callout exclude each other: the strip goes with a list of results, the
        // callout with an answered search that found nothing, as in the second half of this test.
        QVERIFY(!app.find("buildCallout"));

        // Searching again in the same app also checks that the earlier results are replaced by the
        // empty answer rather than kept.
        app.type(QStringLiteral("Fairphone 5"));
        QVERIFY(app.searchNow());
        QVERIFY(app.home->search().value().results.isEmpty());
        QTRY_VERIFY(app.find("buildCallout"));
        QVERIFY(app.find("searchResults")->isVisible());
        app.find<QPushButton>("buildCustomGuide")->click();
        QTRY_VERIFY(app.find("modelDialog"));
        // The dialog takes over the query as typed, so the user does not have to enter the model
        // twice.
        QCOMPARE(app.find<QLineEdit>("modelField")->text(), QStringLiteral("Fairphone 5"));
    }

    void resultTitlesArePlainText()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        app.type(QStringLiteral("iphone 13"));
        QVERIFY(app.searchNow());
        // A QLabel guesses the format by default and would render a title that looks like HTML as
        // rich text. The titles come from the server, so the format has to be set explicitly.
        for (auto* label : app.navigator->findChildren<QLabel*>(QStringLiteral("resultTitle")))
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void enterKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expect"); // "teardown", "dialog" or "nothing"
        QTest::newRow("results: opens the first") << "iphone 13"
                                                  << "teardown";
        QTest::newRow("no results: asks for the model") << "Fairphone 5"
                                                        << "dialog";
        QTest::newRow("one character: nothing") << "x"
                                                << "nothing";
    }
    void enterKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, expect);
        SignedInHome app(m_server, m_network, m_preferences);
        app.type(text);
        // A single character starts no pause, so that row has nothing to fire or wait for and goes
        // straight to the key press.
        if (app.searchTimer->isPending())
            QVERIFY(app.searchNow());
        // The test does not set the focus itself: the field must have it once the screen is shown,
        // so that typing and Enter work without a click.
        QTRY_COMPARE(app.field()->hasFocus(), true);
        QTest::keyClick(app.field(), Qt::Key_Return);
        if (expect == QLatin1String("teardown")) {
            QTRY_VERIFY_WITH_TIMEOUT(app.find("teardownScreen"), 10000);
            // The teardown shows the cleaned title, not the raw one from the result, so the
            // expected text goes through the same function.
            const QString first =
                DeviceRepository::cleanTitle(app.home->search().value().results.first().title);
            QCOMPARE(app.find<QLabel>("guideTitle")->toolTip(), first);
        } else if (expect == QLatin1String("dialog")) {
            QTRY_VERIFY(app.find("modelDialog"));
        } else {
            // Nothing signals that a key press had no effect, so the test allows a moment for a
            // dialog or a page to appear and then checks that neither did. A depth of 1 means only
            // the home page is on the navigator.
            QTest::qWait(100);
            QVERIFY(!app.dialog());
            QCOMPARE(app.navigator->depth(), 1);
        }
    }

    void keyboardMovesTheHighlight()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        app.type(QStringLiteral("nintendo switch"));
        QVERIFY(app.searchNow());
        const int rows = int(app.home->search().value().results.size());
        // Two rows are the least the test can work with, since it later opens the result at rows -
        // 2.
        QVERIFY(rows >= 2);
        app.field()->setFocus();
        QCOMPARE(app.home->highlightedResult(), 0);
        QTest::keyClick(app.field(), Qt::Key_Up);
        QCOMPARE(app.home->highlightedResult(), 0); // stays on the first
        // Presses Down more often than there are rows. With 5 rows, 7 presses from index 0 must
        // end at 4, neither wrapping to the top nor running past the end; the Up that follows then
        // gives 3, which is rows - 2.
        for (int i = 0; i < rows + 2; ++i)
            QTest::keyClick(app.field(), Qt::Key_Down);
        QCOMPARE(app.home->highlightedResult(), rows - 1); // stops on the last
        QTest::keyClick(app.field(), Qt::Key_Up);
        // Read before Enter, so the expected title does not depend on what the home screen holds
        // once the teardown has opened.
        const SearchResult chosen = app.home->search().value().results.at(rows - 2);
        QTest::keyClick(app.field(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app.find("teardownScreen"), 10000);
        QCOMPARE(app.find<QLabel>("guideTitle")->toolTip(),
                 DeviceRepository::cleanTitle(chosen.title));
    }

    void shortcutsFocusAndEscClears()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        auto* chip = app.find<QWidget>("exampleChip");
        // The focus is moved to a chip before each shortcut. Otherwise the field might already
        // have it and the check would prove nothing.
        chip->setFocus();
        QVERIFY(!app.field()->hasFocus());
        QTest::keyClick(chip, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(app.field()->hasFocus());
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_Slash);
        QVERIFY(app.field()->hasFocus());
        QVERIFY(app.field()->text().isEmpty()); // the slash was not typed
        // The same key has two meanings, depending on the focus: outside the field it moves the
        // focus there, inside it is ordinary text.
        QTest::keyClicks(app.field(), QStringLiteral("ab/"));
        QCOMPARE(app.field()->text(), QStringLiteral("ab/")); // in the field it is a character
        QTest::keyClick(app.field(), Qt::Key_Escape);
        QVERIFY(app.field()->text().isEmpty());
        QVERIFY(app.find("exampleChips")->isVisible());
    }

    void exampleAndPopularCardsSearch_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("found");
        QTest::newRow("Keyboards & mice") << "Keyboards & mice"
                                          << "logitech"
                                          << "Logitech MX Master 3 Battery Replacement";
        QTest::newRow("Kitchen & home") << "Kitchen & home"
                                        << "breville"
                                        << "Breville Barista Express Group Head Gasket Replacement";
    }
    void exampleAndPopularCardsSearch()
    {
        QFETCH(QString, label);
        QFETCH(QString, term);
        QFETCH(QString, found);
        SignedInHome app(m_server, m_network, m_preferences);
        QWidget* card = nullptr;
        // All the cards share one object name, so the wanted one is picked by its label property.
        // With no match the pointer stays null and the test ends before the click.
        for (auto* c : app.navigator->findChildren<QWidget*>(QStringLiteral("popularCard"))) {
            if (c->property("label").toString() == label)
                card = c;
        }
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        // The card puts its search term into the field, not its label: "Keyboards & mice" gives
        // "logitech". The click only starts the pause, so the search still has to be fired below.
        QCOMPARE(app.field()->text(), term);
        QVERIFY(app.field()->hasFocus());
        QVERIFY(app.searchNow());
        QVERIFY(titlesOf(app.home->search().value().results).contains(found));
    }

    // The widths lie on both sides of each limit: 520 still has one column and 521 has two, 820
    // still has two and 821 has three.
    void popularColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("520") << 520 << 1;
        QTest::newRow("521") << 521 << 2;
        QTest::newRow("800") << 800 << 2;
        QTest::newRow("820") << 820 << 2;
        QTest::newRow("821") << 821 << 3;
    }
    void popularColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        // The rule is checked first on its own and then through a real grid of that width, so a
        // failure tells whether the calculation or the layout is off.
        QCOMPARE(popularColumnsFor(width), columns);
        PopularGrid grid;
        grid.resize(width, grid.heightForWidth(width));
        grid.show();
        QCOMPARE(grid.columns(), columns);
    }

    void popularGridFollowsTheWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("columns");
        QTest::newRow("1280 wide") << 1280 << 3;
        QTest::newRow("800 wide") << 800 << 2;
        // One column is expected although a grid 521 wide already has two, because the grid gets
        // less than the full width of the window.
        QTest::newRow("560 wide") << 560 << 1;
    }
    void popularGridFollowsTheWindow()
    {
        QFETCH(int, window);
        QFETCH(int, columns);
        SignedInHome app(m_server, m_network, m_preferences, {window, 800});
        QTRY_COMPARE(app.find<PopularGrid>("popularGrid")->columns(), columns);
        // The number of cards is the same at each width: fewer columns mean more rows, and no card
        // is dropped.
        QCOMPARE(app.navigator->findChildren<QWidget*>(QStringLiteral("popularCard")).size(), 44);
    }

    void recentStrip_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("noSteps");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("fraction");
        // The number of steps is only known once the guide is loaded, so %1 is filled in later,
        // and -1.0 stands for "work it out as step / total". The completed row expects a full bar
        // although its step is 1.
        QTest::newRow("active") << qint64(2) << false << false << "Step 2 of %1" << -1.0;
        QTest::newRow("completed") << qint64(1) << true << false << "Completed — open again" << 1.0;
        QTest::newRow("guide without steps") << qint64(0) << false << true << "Step 0 of 0" << 0.0;
    }
    void recentStrip()
    {
        QFETCH(qint64, step);
        QFETCH(bool, completed);
        QFETCH(bool, noSteps);
        QFETCH(QString, line);
        QFETCH(double, fraction);
        SignedInHome app(m_server, m_network, m_preferences);
        QTRY_VERIFY(!app.find("recentSection")->isVisible()); // no sessions: no section
        const qint64 id = verifiedId(app, QStringLiteral("iphone 13"));
        Guide guide = blockingWait(app.state->deviceRepo().loadVerified(id));
        // The steps have to go before the session is opened, so that the session gets a total of
        // 0.
        if (noSteps)
            guide.content.steps.clear();
        const ChatSessionModel session = blockingWait(app.sessions().openForGuide(guide));
        blockingWait(app.sessions().updateStep(session.id, step, completed));
        // The session was written through the repository directly, so the home screen is told here
        // to load the list again.
        app.state->invalidateRecentSessions();
        QTRY_VERIFY(app.find("recentSection")->isVisible());
        auto* card = app.find<SessionCard>("sessionCard");
        QVERIFY(card);
        const qint64 total = card->session().totalSteps;
        QCOMPARE(app.find<ThemedLabel>("sessionProgressText")->plainText(),
                 line.contains(QLatin1String("%1")) ? line.arg(total) : line);
        const double shown = app.find("sessionProgress")->property("fraction").toDouble();
        // With 8 steps in the guide, step 2 gives 2 / 8 = 0.25. The row without steps has its own
        // expected value, so 0 / 0 is never calculated.
        QCOMPARE(shown, fraction >= 0 ? fraction : double(step) / double(total));
    }

    // The server goes away after a teardown was opened: a refresh of the recent strip fails,
    // and its cards stay, so the kept teardown can be opened again from home.
    void aFailedRefreshKeepsTheCardsShown()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        sessionAt(app, verifiedId(app, QStringLiteral("iphone 13")), 2, false);
        app.state->invalidateRecentSessions();
        QTRY_VERIFY(app.find<SessionCard>("sessionCard"));
        // Held so that the test can watch the status itself. The cards alone cannot show that the
        // refresh has failed, since they look the same before and after.
        auto recent = app.state->recentSessions();
        m_server.stop();
        app.state->invalidateRecentSessions();
        QTRY_COMPARE_WITH_TIMEOUT(recent->value().status, RecentSessions::Status::Failed, 10000);
        QVERIFY(app.find("recentSection")->isVisible());
        QVERIFY(app.find<SessionCard>("sessionCard"));
        // The tests that follow use the same server, so it has to be running again.
        QVERIFY(m_server.restart());
    }

    void scrollButtonsStayWithinTheStrip()
    {
        SignedInHome app(m_server, m_network, m_preferences, {800, 800});
        const QList<SearchResult> hits =
            blockingWait(app.state->deviceRepo().search(QStringLiteral("battery")));
        // The loop below takes the first six hits by index, one session each, to get more cards
        // than fit into a window 800 wide.
        QVERIFY(hits.size() >= 6);
        for (int i = 0; i < 6; ++i)
            sessionAt(app, hits.at(i).id, 1, false);
        app.state->invalidateRecentSessions();
        QTRY_COMPARE(app.navigator->findChildren<SessionCard*>().size(), 6);
        auto* section = app.find<RecentSection>("recentSection");
        QScrollBar* bar = section->strip()->horizontalScrollBar();
        // The range of the bar is above 0 only once the cards are laid out and wider than the
        // strip. Before that, each click would leave the value at 0.
        QTRY_VERIFY(bar->maximum() > 0);
        app.find<QAbstractButton>("scrollLeft")->click();
        QCOMPARE(bar->value(), 0);
        app.find<QAbstractButton>("scrollRight")->click();
        // One click moves by kNudge, or by less if the end comes first. The value is read right
        // after the click, so the bar has to move at once and not through an animation.
        QCOMPARE(bar->value(), std::min(RecentSection::kNudge, bar->maximum()));
        for (int i = 0; i < 8; ++i)
            app.find<QAbstractButton>("scrollRight")->click();
        QCOMPARE(bar->value(), bar->maximum());
        app.find<QAbstractButton>("scrollLeft")->click();
        // One full nudge back from the end, which needs a range of at least kNudge.
        QCOMPARE(bar->value(), bar->maximum() - RecentSection::kNudge);
    }

    void closeButtonActsOnlyWhileHovered()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        sessionAt(app, verifiedId(app, QStringLiteral("steam deck")), 1, false);
        app.state->invalidateRecentSessions();
        QTRY_VERIFY(app.find<SessionCard>("sessionCard"));
        auto* card = app.find<SessionCard>("sessionCard");
        auto* close = qobject_cast<QAbstractButton*>(card->closeButton());
        // A click made from code reaches the button wherever the mouse is, so the card itself has
        // to ignore it while it is not hovered. The wait after it gives an unwanted removal time
        // to reach the server.
        close->click(); // not hovered: nothing
        QTest::qWait(300);
        QCOMPARE(blockingWait(app.sessions().recent()).size(), 1);

        // The hover is simulated with an event sent straight to the card, so the test does not
        // depend on where the real mouse pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(card, &enter);
        QVERIFY(card->isHovered());
        // Copied before the click, because the card may be gone by the time the notice is
        // compared.
        const QString title = card->session().title;
        close->click();
        QTRY_VERIFY(!app.find("recentSection")->isVisible());
        QVERIFY(blockingWait(app.sessions().recent()).isEmpty());
        QCOMPARE(app.notice(),
                 QStringLiteral("Removed “") + title + QStringLiteral("” from your history"));
    }

    void clearAllAsksFirst_data()
    {
        QTest::addColumn<QString>("answer"); // how the dialog is left
        QTest::addColumn<bool>("cleared");
        QTest::newRow("click outside") << "outside" << false;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Clear everything") << "confirm" << true;
    }
    void clearAllAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, cleared);
        SignedInHome app(m_server, m_network, m_preferences);
        sessionAt(app, verifiedId(app, QStringLiteral("xbox series x")), 1, false);
        sessionAt(app, verifiedId(app, QStringLiteral("dji mini 2")), 2, false);
        app.state->invalidateRecentSessions();
        QTRY_COMPARE(app.navigator->findChildren<SessionCard*>().size(), 2);
        app.find<QPushButton>("clearAll")->click();
        QTRY_VERIFY(app.find("clearHistoryDialog"));
        // A finished dialog is skipped by this helper even if its widget still exists, so the same
        // call can later tell that the dialog has been left.
        OverlayDialog* dialog = app.dialog();
        QVERIFY(dialog);
        // The overlay itself receives this click, close to its corner and so beside the panel in
        // the middle. It has to count as a refusal, just like Esc and Cancel.
        if (answer == QLatin1String("outside"))
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        else if (answer == QLatin1String("esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (answer == QLatin1String("cancel"))
            app.find<QPushButton>("clearCancel")->click();
        else
            app.find<QPushButton>("clearConfirm")->click();
        QTRY_VERIFY(!app.dialog());
        if (cleared) {
            QTRY_COMPARE(app.notice(), QStringLiteral("Teardown history cleared"));
            QTRY_VERIFY(!app.find("recentSection")->isVisible());
        } else {
            // When the user refuses there is no change to wait for, so an unwanted clearing gets
            // time to happen before the history is read.
            QTest::qWait(300);
        }
        // Asks the repository rather than the screen, so a strip that was merely hidden would not
        // pass as cleared.
        QCOMPARE(blockingWait(app.sessions().recent()).isEmpty(), cleared);
    }

    // The badge says "online" only while the server answers, and says it again by itself once
    // the server is back, without the user doing anything; a search nobody answered says so.
    void theOnlineBadgeAndTheSearchFollowTheServer()
    {
        SignedInHome app(m_server, m_network, m_preferences);
        QVERIFY(app.ready);
        auto* badge = app.find<ModelBadge>("coachBadge");
        QVERIFY(badge);
        QVERIFY(badge->isOnline());
        const QSize size = badge->size();
        // Read while the server is up and used again for the restart: the client was given its
        // address when the app was built, so a server on another port would never be found.
        const int port = m_server.url().port();
        m_server.stop();
        app.type(QStringLiteral("Pixel 8"));
        // This returns true as soon as searching ends, whether it succeeded or not, so the failure
        // is checked separately.
        QVERIFY(app.searchNow()); // the search fails: nobody answers
        // Not "no match": nothing offers to build a guide the library may well hold.
        QVERIFY(app.home->search().value().failed);
        QTRY_VERIFY(app.find("searchFailed") && app.find("searchFailed")->isVisible());
        QVERIFY(!app.find("buildCallout"));
        QTRY_VERIFY(!badge->isOnline());
        QCOMPARE(badge->size(), size); // nothing beside it moves
        QVERIFY(m_server.start({QStringLiteral("--port"), QString::number(port)}));
        // No typing and no refresh happens between the restart and this check, so the app has to
        // notice the server by itself within 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(badge->isOnline(), 15000);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the code generated by moc is included below, after
// the complete class.
TORV_TEST_CLASS(HomeScreenTest);

#include "home_screen_test.moc"
