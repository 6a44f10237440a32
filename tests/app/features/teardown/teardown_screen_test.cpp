// The teardown page against the real local server: resuming, the stages, step writes (as
// rows on the server), photos and keys.
#include "teardown_fixture.h"
#include "test_classes.h"

#include "core/theme/color_role.h"
#include "features/shell/title_bar.h"
#include "features/teardown/chat_input.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/coach_chat_panel.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/photo_thumbnail.h"
#include "features/teardown/photo_viewer.h"
#include "features/teardown/progress_track.h"
#include "features/teardown/step_outbox.h"
#include "features/teardown/step_view.h"
#include "features/teardown/step_writer.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_texts.h"
#include "features/voice/hands_free_strip.h"
#include "main/window_size.h"
#include "ui/common/branded_photo.h"
#include "ui/common/step_counter.h"
#include "ui/common/tier_badge.h"
#include "ui/common/tool_chip.h"

#include <QCheckBox>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace torv;

// Lets a TeardownStage travel in a QVariant, which is how the data tables below hand a stage from
// an addColumn<TeardownStage> row to QFETCH. The macro specialises a Qt template, so it stands at
// global scope with the fully qualified name, outside the anonymous namespace.
Q_DECLARE_METATYPE(torv::TeardownStage)

namespace {

// Looks through the whole tree under `page`, at any depth, for an object with this type and object
// name. Returns null when nothing matches, so a caller that expects the widget crashes on first
// use, while aiNotice relies on the null to prove that a label is absent. The names are set by the
// page, so renaming a widget there breaks the tests here.
template <class T> T* child(QWidget* page, const char* name)
{
    return page->findChild<T*>(QString::fromLatin1(name));
}

QPushButton* button(QWidget* page, const char* name) { return child<QPushButton>(page, name); }

// The guide with its steps cut to the first `count`.
Guide withSteps(Guide guide, int count)
{
    // `guide` came in by value, so the caller's guide keeps its full list. mid() stops at the end
    // of the list, so a count above the size gives all the steps rather than an error.
    guide.content.steps = guide.content.steps.mid(0, count);
    return guide;
}

// Where `widget` is on `page`.
QRect onPage(QWidget* page, const QWidget* widget)
{
    // mapTo needs `page` to be an ancestor of `widget`. The rectangle is where the layout puts the
    // widget, not the part that shows: something scrolled out of view gets coordinates outside the
    // viewport, and that is what the contains() checks below detect.
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

// The part of the step column the user sees without scrolling, above the navigation bar.
QRect visibleStepArea(QWidget* page)
{
    // Needs a page that is shown and laid out, as the geometry means nothing before that.
    auto* scroll = child<QScrollArea>(page, "stepScroll");
    QRect area = onPage(page, scroll->viewport());
    // QRect::bottom() is the last row inside the rectangle, hence the - 1: with the bar's top at
    // 700 the area ends at 699 at the latest. The smaller value wins, so a viewport that already
    // ends higher keeps its own edge.
    area.setBottom(std::min(area.bottom(), onPage(page, child<QWidget>(page, "navBar")).top() - 1));
    return area;
}

// Half as long again as the longest step of the sample library.
const QString kLongStep = QStringLiteral(
    "Heat the lower edge of the display for two minutes, then set the suction handle just "
    "above the bottom edge and pull with a firm, steady force until a small gap opens. Slide "
    "an opening pick into the gap, no deeper than three millimetres, and work it around the "
    "left corner, leaving it in place so the adhesive does not close up behind it.");

} // namespace

// Most tests follow one path: openAt stores a session at a given step, m_world.screen builds the
// page over it, the test presses the page's own widgets, and the result is read twice, from the
// controller's state at once and from the stored row after writesSettled. Stored steps count from
// 1 and stepIndex from 0, so stored step 3 is index 2. The guides are shared by all tests, so a
// test that needs a different guide changes a copy.
class TeardownScreenTest : public QObject {
    Q_OBJECT

    TeardownWorld m_world;
    Guide m_tenSteps; // a verified guide of 10 steps, one photo each
    Guide m_ai;       // written by the server's coach

    // Waits until every step write has reached the server (or failed for good).
    static bool writesSettled(TeardownScreen& page)
    {
        // Writes go out in the background, so a row or a write count read without this wait may
        // still show the value from before the click. The result has to be checked, since giving
        // up on the wait is reported only through it.
        return settle([&page] { return page.stepWriter()->isIdle(); });
    }

private Q_SLOTS:
    // Runs once before the first test and loads the guides that all tests share.
    void initTestCase()
    {
        // A QSKIP in initTestCase skips the whole class, so a build without the backend reports
        // skipped tests instead of failures.
        if (!QFile::exists(LocalBackend::binary()))
            QSKIP("torvane-backend is not built");
        QVERIFY2(m_world.start(), "the local backend did not start");
        m_tenSteps = m_world.verified(2);
        // The tables below are written for ten steps: "STEP 10 / 10", step 10 as the last one, 11
        // as one too many. A guide of another length would fail in many places with less clear
        // messages.
        QCOMPARE(m_tenSteps.content.steps.size(), 10);
        m_ai = m_world.generated(QStringLiteral("Pixel 8 Pro"));
    }

    // Every test starts as a new user, so the guides' sessions are new.
    void init()
    {
        // Qt Test calls init before each data row as well as each plain test, so the rows of one
        // table don't see each other's sessions either.
        QVERIFY(m_world.signUp());
        // Counting starts before the test opens its session, so the write made by openAt is part
        // of the count. Tests either expect it, as the resume test does, or subtract a `before`
        // value taken later.
        m_world.countStepWrites();
    }

    // Photo downloads are left alone: clearing their connections mid-transfer leaves the
    // reply hanging until its time-out, and later loads of that photo wait on it.
    void cleanup() { m_world.network().clearConnectionCache(); }

    // A page resumes on a step only for an active session with a stored step from 1 to the step
    // count. Zero, a number past the end and a completed session all land on the introduction,
    // with the safety box clear.
    void resumesFromTheStoredSession_data()
    {
        // QFETCH insists on the very type the column was declared with, so the rows spell out
        // qint64(3); a plain 3 would be an int and stop the test.
        QTest::addColumn<qint64>("storedStep");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<TeardownStage>("stage");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("counter");
        QTest::newRow("step 3 of 10, active")
            << qint64(3) << false << TeardownStage::Steps << 2 << true << "STEP 03 / 10";
        QTest::newRow("last step, active")
            << qint64(10) << false << TeardownStage::Steps << 9 << true << "STEP 10 / 10";
        QTest::newRow("step 0") << qint64(0) << false << TeardownStage::Intro << 0 << false
                                << "STEP 00 / 10";
        QTest::newRow("beyond the step count")
            << qint64(11) << false << TeardownStage::Intro << 0 << false << "STEP 00 / 10";
        QTest::newRow("completed")
            << qint64(10) << true << TeardownStage::Intro << 0 << false << "STEP 00 / 10";
    }
    void resumesFromTheStoredSession()
    {
        QFETCH(qint64, storedStep);
        QFETCH(bool, completed);
        QFETCH(TeardownStage, stage);
        QFETCH(int, index);
        QFETCH(bool, ticked);
        QFETCH(QString, counter);
        const ChatSessionModel session = m_world.openAt(m_tenSteps, storedStep, completed);
        auto page = m_world.screen(m_tenSteps, session);
        // A reference to the controller's own state, so it must not be used after `page` is gone.
        const TeardownState& state = page->controller().state();
        QCOMPARE(state.stage, stage);
        // Index 0 stands both for the introduction and for the first step; only together with the
        // stage does it say where the user is. The counter makes the difference visible, with 00
        // on the introduction.
        QCOMPARE(state.stepIndex, index);
        // The introduction can only be left with the box ticked, so a session resumed on a step
        // counts as confirmed, and the checkbox has to agree with the state.
        QCOMPARE(state.safetyConfirmed, ticked);
        QCOMPARE(child<StepCounter>(page.get(), "stepCounter")->text(), counter);
        QCOMPARE(child<QCheckBox>(page.get(), "safety")->isChecked(), ticked);
        // isVisibleTo tells whether the button would show if the page did. The page is not shown
        // in this test, so isVisible() would be false in all rows.
        QCOMPARE(button(page.get(), "next")->isVisibleTo(page.get()),
                 stage == TeardownStage::Steps);
        QVERIFY(writesSettled(*page));
        QCOMPARE(m_world.stepWrites(), 1); // openAt's own write; opening writes nothing
    }

    // Ticks, unticks and ticks again, so the button must follow the box both ways and not merely
    // unlock on the first tick.
    void startFollowsTheSafetyBox()
    {
        auto page = m_world.screen(m_tenSteps, m_world.open(m_tenSteps));
        QCheckBox* safety = child<QCheckBox>(page.get(), "safety");
        QPushButton* start = button(page.get(), "start");
        QCOMPARE(start->text(), teardowntext::startLabel(10));
        QVERIFY(!start->isEnabled());
        safety->click();
        QVERIFY(start->isEnabled());
        safety->click();
        QVERIFY(!start->isEnabled());
        // QAbstractButton::click() does nothing on a disabled button, so the stage must still be
        // the introduction afterwards.
        start->click(); // disabled: nothing happens
        QCOMPARE(page->controller().state().stage, TeardownStage::Intro);

        safety->click();
        start->click();
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(page->controller().state().stepIndex, 0);
        QVERIFY(writesSettled(*page));
        const ChatSessionModel row = m_world.stored(page->controller().session().id);
        // Starting is itself a write: index 0 on the page is step 1 in the row.
        QCOMPARE(row.currentStep, 1);
        QCOMPARE(row.status, QStringLiteral("active"));
    }

    // Starting over reuses the same row: the id read back is that of the completed session. The
    // write therefore has to lower the step from 10 to 1 and turn the status back to active; a
    // write of the step alone would leave the session completed.
    void aCompletedSessionStartsAgainAsActive()
    {
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 10, true);
        QCOMPARE(session.status, QStringLiteral("completed"));
        auto page = m_world.screen(m_tenSteps, session);
        // A finished run's confirmation does not carry over; the box has to be ticked anew.
        QVERIFY(!button(page.get(), "start")->isEnabled());
        child<QCheckBox>(page.get(), "safety")->click();
        button(page.get(), "start")->click();
        QVERIFY(writesSettled(*page));
        const ChatSessionModel row = m_world.stored(session.id);
        QCOMPARE(row.currentStep, 1);
        QCOMPARE(row.status, QStringLiteral("active"));
    }

    // With one step the first step is also the last, so starting leads straight to the finish
    // label and one press ends the guide.
    void aOneStepGuideFinishesAtOnce()
    {
        const Guide single = withSteps(m_tenSteps, 1);
        auto page = m_world.screen(single, m_world.open(single));
        child<QCheckBox>(page.get(), "safety")->click();
        button(page.get(), "start")->click();
        QCOMPARE(button(page.get(), "next")->text(), teardowntext::kFinish);
        button(page.get(), "next")->click();
        QCOMPARE(page->controller().state().stage, TeardownStage::Done);
        QVERIFY(writesSettled(*page));
        const ChatSessionModel row = m_world.stored(page->controller().session().id);
        // Finishing changes the status but not the step: the row stays at 1, the last real step,
        // and does not move on to 2.
        QCOMPARE(row.currentStep, 1);
        QCOMPARE(row.status, QStringLiteral("completed"));
    }

    // The label depends on the step alone. Step 9 is in the table to catch a change that comes one
    // step early.
    void nextButtonNamesTheLastStep_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QString>("label");
        QTest::newRow("first of 10") << qint64(1) << teardowntext::kNext;
        QTest::newRow("ninth of 10") << qint64(9) << teardowntext::kNext;
        QTest::newRow("tenth of 10") << qint64(10) << teardowntext::kFinish;
    }
    void nextButtonNamesTheLastStep()
    {
        QFETCH(qint64, step);
        QFETCH(QString, label);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, step, false));
        QCOMPARE(button(page.get(), "next")->text(), label);
    }

    // `writes` counts only what the back button causes, and `stored` is the step in the row
    // afterwards.
    void back_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<TeardownStage>("stage");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("writes");
        QTest::addColumn<qint64>("stored");
        // Leaving step 1 for the introduction is not saved, so the row keeps step 1 and a later
        // visit resumes there.
        QTest::newRow("on step 1: introduction, nothing written")
            << qint64(1) << TeardownStage::Intro << 0 << 0 << qint64(1);
        // Stored step 4 is index 3; one back gives index 2, which is written as step 3.
        QTest::newRow("on step 4: step 3 stored")
            << qint64(4) << TeardownStage::Steps << 2 << 1 << qint64(3);
    }
    void back()
    {
        QFETCH(qint64, from);
        QFETCH(TeardownStage, stage);
        QFETCH(int, index);
        QFETCH(int, writes);
        QFETCH(qint64, stored);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, from, false));
        // Taken after openAt, so the write that set up the session drops out of the difference
        // below.
        const int before = m_world.stepWrites();
        button(page.get(), "back")->click();
        QCOMPARE(page->controller().state().stage, stage);
        QCOMPARE(page->controller().state().stepIndex, index);
        QVERIFY(writesSettled(*page));
        QCOMPARE(m_world.stepWrites() - before, writes);
        QCOMPARE(m_world.stored(page->controller().session().id).currentStep, stored);
    }

    // At every window size the app allows, a step's text and its tools are in view above
    // the navigation bar: the photo gives way, keeping 4:3.
    void theInstructionsStayInView_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("photos");
        const QSize minimum = kMinimumWindowSize.toSize();
        // One photo brings no thumbnails and three bring a row of them, which takes height from
        // the photo. Both cases have to fit.
        for (const int photos : {1, 3}) {
            QTest::addRow("smallest window, %d photos", photos) << minimum << photos;
            QTest::addRow("1280 x 800, %d photos", photos) << QSize(1280, 800) << photos;
            QTest::addRow("1920 x 1080, %d photos", photos) << QSize(1920, 1080) << photos;
        }
    }
    void theInstructionsStayInView()
    {
        QFETCH(QSize, window);
        QFETCH(int, photos);
        Guide guide = m_tenSteps;
        // A reference into the local copy of the guide, so the long text and the extra tools don't
        // reach m_tenSteps. Index 3 is step 4, the one openAt opens below.
        GuideStep& step = guide.content.steps[3];
        step.text = kLongStep;
        step.tools = {"iOpener or hair dryer", "Suction handle", "Opening picks", "Spudger"};
        // The step already has its own photo, so the loop starts at 1 and adds those of the steps
        // at index 1 and 2: for three photos that is 1 + 2. With one photo it does not run.
        for (int i = 1; i < photos; ++i)
            step.images += m_tenSteps.content.steps.at(i).images;
        auto page = m_world.screen(guide, m_world.openAt(guide, 4, false));
        // The page sits below the window's title bar.
        page->resize(window.width(), window.height() - TitleBar::kHeight);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Handles the layout events still queued after showing, so the rectangles measured from
        // here on are the final ones.
        QCoreApplication::processEvents();

        const QRect visible = visibleStepArea(page.get());
        // contains() needs the whole rectangle inside the area, so a single clipped row of pixels
        // is a failure. The message prints both rectangles to show by how much.
        for (const char* name : {"stepTitle", "stepText", "stepTools"}) {
            const QRect part = onPage(page.get(), child<QWidget>(page.get(), name));
            QVERIFY2(visible.contains(part),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 is outside %6,%7 %8x%9")
                                    .arg(QLatin1String(name))
                                    .arg(part.x())
                                    .arg(part.y())
                                    .arg(part.width())
                                    .arg(part.height())
                                    .arg(visible.x())
                                    .arg(visible.y())
                                    .arg(visible.width())
                                    .arg(visible.height())));
        }
        // The container being in view says nothing about chips that overflow it, so the chips are
        // measured one by one, after checking that no tool was dropped.
        const auto chips = child<QWidget>(page.get(), "stepTools")->findChildren<ToolChip*>();
        QCOMPARE(chips.size(), step.tools.size());
        for (const ToolChip* chip : chips)
            QVERIFY(visible.contains(onPage(page.get(), chip)));
        // A lone photo gets no thumbnail, as there is nothing to choose between; otherwise there
        // is one for each photo.
        QCOMPARE(page->findChildren<PhotoThumbnail*>().size(), photos > 1 ? photos : 0);
        for (const PhotoThumbnail* thumb : page->findChildren<PhotoThumbnail*>())
            QVERIFY(visible.contains(onPage(page.get(), thumb)));

        // The photo shrinks but stays a photo: 4:3, in view, never a sliver.
        const PhotoFrame* photo = child<PhotoFrame>(page.get(), "stepPhoto");
        QVERIFY(visible.contains(onPage(page.get(), photo)));
        // Width to height is 4:3 when width * 3 equals height * 4. The tolerance of 4 allows for
        // rounding to whole pixels, one pixel of width shifting the difference by 3 and one of
        // height by 4: 401 x 300 gives 1203 - 1200 = 3 and passes.
        QVERIFY(qAbs(photo->width() * 3 - photo->height() * 4) <= 4);
        // The ratio alone would accept a tiny photo, so the height has a floor too.
        QVERIFY2(photo->height() >= StepView::kMinPhotoHeight,
                 qPrintable(QString::number(photo->height())));
        // With room to spare it is as wide as the column, less what the hands-free strip
        // above the step buttons takes from the height (about 3 %).
        if (window.height() >= 1080)
            QVERIFY2(photo->width() >= StepView::kMaxWidth * 97 / 100,
                     qPrintable(QString::number(photo->width())));
    }

    // At every window size the app allows, the finish view's buttons are on screen without
    // scrolling, the one a repair job adds too; where everything fits they follow the card.
    void theFinishViewsButtonsStayInView_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("extra");
        // Pinned means the buttons sit in a bar of their own while the card scrolls behind it. The
        // table expects this only at the smallest window.
        QTest::addColumn<bool>("pinned");
        const QSize minimum = kMinimumWindowSize.toSize();
        for (const bool extra : {false, true}) {
            const char* which = extra ? "with a third button" : "two buttons";
            QTest::addRow("smallest window, %s", which) << minimum << extra << true;
            QTest::addRow("1280 x 800, %s", which) << QSize(1280, 800) << extra << false;
            QTest::addRow("1920 x 1080, %s", which) << QSize(1920, 1080) << extra << false;
        }
    }
    void theFinishViewsButtonsStayInView()
    {
        QFETCH(QSize, window);
        QFETCH(bool, extra);
        QFETCH(bool, pinned);
        // Opens on the last step, so one press of "next" further down reaches the finish view.
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 10, false));
        // The action is handed over as a function and set before the finish view is reached. Its
        // third value ends up as the button's object name, which is how the checks below find it.
        if (extra)
            page->setFinishAction([] {
                return TeardownFinishAction{
                    QStringLiteral("Bill this repair"), {}, QStringLiteral("billRepair"), [] {}};
            });
        page->resize(window.width(), window.height() - TitleBar::kHeight);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        button(page.get(), "next")->click();
        // The finish view has just replaced the step; its layout has to settle before anything is
        // measured.
        QCoreApplication::processEvents();

        auto* view = page->findChild<DoneView*>();
        QVERIFY(view->isVisible());
        QCOMPARE(view->actionsPinned(), pinned);
        // In the order the buttons stand from the left. The extra action goes in front, so
        // names.first() is the leftmost button in both cases.
        QStringList names{"home", "review"};
        if (extra)
            names.prepend("billRepair");
        for (const QString& name : std::as_const(names)) {
            const QWidget* shown = child<QWidget>(page.get(), qPrintable(name));
            // Nothing above it clips it: the whole button can be seen and pressed.
            QVERIFY2(shown->isVisible() && shown->visibleRegion() == QRegion(shown->rect()),
                     qPrintable(name));
            // Measured against the finish view and not the page, since the view is what could cut
            // the buttons off.
            QVERIFY(QRect(QPoint(0, 0), view->size()).contains(onPage(view, shown)));
        }
        // Both rectangles are taken before any scrolling; after the scroll bar moves, `card` is
        // out of date.
        const QRect card = onPage(view, child<QWidget>(page.get(), "toolBoxCard"));
        const QRect home = onPage(view, child<QWidget>(page.get(), "home"));
        if (!pinned) {
            // The same place as ever: 24 pixels under the card, lined up with it.
            QCOMPARE(home.top(), card.bottom() + 1 + 24);
            // The leftmost button is compared, which with a third button is the repair action and
            // not "home".
            QCOMPARE(onPage(view, child<QWidget>(page.get(), qPrintable(names.first()))).left(),
                     card.left());
        } else {
            // The column scrolls under the bar; scrolled to its end, the card is all there.
            auto* scroll = child<QScrollArea>(page.get(), "doneScroll");
            // A maximum above zero means the content is taller than the viewport, which is the
            // reason for pinning the buttons in the first place.
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            const QRect viewport = onPage(view, scroll->viewport());
            // The viewport must end above the buttons; if it reached under them, the bar would
            // cover the end of the card.
            QVERIFY(viewport.bottom() < home.top());
            // The card is measured again here because scrolling has moved it.
            QVERIFY(viewport.contains(onPage(view, child<QWidget>(page.get(), "toolBoxCard"))));
            // Right above the hands-free strip, the two rows of buttons line up.
            int stripLeft = page->width();
            // Starts from the page's full width and takes the smallest left edge found. Hidden
            // buttons are passed over, as their position plays no part in what the user sees. If
            // none were visible, the value would stay at the page's width and the comparison would
            // fail.
            for (const QAbstractButton* b :
                 page->handsFreeStrip()->findChildren<QAbstractButton*>())
                if (b->isVisible())
                    stripLeft = std::min(stripLeft, onPage(page.get(), b).left());
            const QWidget* first = child<QWidget>(page.get(), qPrintable(names.first()));
            QCOMPARE(onPage(page.get(), first).left(), stripLeft);
        }
    }

    // Finished with Enter on the focused button, the keyboard lands on the finish view's
    // first way on; Tab walks its buttons in order, Esc leaves the page.
    void theFinishViewByKeyboard_data()
    {
        QTest::addColumn<bool>("extra");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("two buttons") << false << QStringList{"home", "review"};
        QTest::newRow("a repair job's bill first")
            << true << QStringList{"billRepair", "home", "review"};
    }
    // Focus is followed by object name: the first round of the loop checks where finishing leaves
    // the keyboard, and later rounds press Tab once before checking.
    void theFinishViewByKeyboard()
    {
        QFETCH(bool, extra);
        QFETCH(QStringList, order);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 10, false));
        if (extra)
            page->setFinishAction([] {
                return TeardownFinishAction{
                    QStringLiteral("Bill this repair"), {}, QStringLiteral("billRepair"), [] {}};
            });
        page->show();
        // QApplication::focusWidget() is null while no window of the application is active, so
        // being exposed is not enough for a test about focus.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QPushButton* next = button(page.get(), "next");
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Return);
        QCOMPARE(page->controller().state().stage, TeardownStage::Done);
        // No Tab before the first check: the finish view has to take the focus by itself.
        for (int i = 0; i < order.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Null when nothing has the focus, so the check tests the pointer before the name and
            // the message prints "none".
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused && focused->objectName() == order.at(i),
                     qPrintable(QStringLiteral("%1 has the keyboard, not %2")
                                    .arg(focused ? focused->objectName() : QStringLiteral("none"),
                                         order.at(i))));
            // The accessible name is what a screen reader announces when the focus arrives.
            QVERIFY(!focused->accessibleName().isEmpty());
        }
        // Created only now, so the one signal counted is the one that Esc causes.
        QSignalSpy closed(page.get(), &TeardownScreen::closed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
    }

    // "Review steps" by Enter goes back to the first step with the keyboard on its button.
    void reviewByKeyboardLandsOnTheSteps()
    {
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 10, false));
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        button(page.get(), "next")->click();
        QPushButton* review = button(page.get(), "review");
        review->setFocus(Qt::TabFocusReason);
        QTest::keyClick(review, Qt::Key_Return);
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        // The button used for "review" belongs to the finish view, so the focus has to move on to
        // the steps; otherwise the arrow key below would not reach them.
        QCOMPARE(QApplication::focusWidget(), button(page.get(), "next"));
        // Sent to the focused button, not to the page, so this also checks that the button lets
        // the arrow through: index 0 becomes 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(page->controller().state().stepIndex, 1);
    }

    void thumbnails_data()
    {
        QTest::addColumn<int>("photos");
        QTest::newRow("one photo: no thumbnails") << 1;
        QTest::newRow("three photos") << 3;
    }
    void thumbnails()
    {
        QFETCH(int, photos);
        Guide guide = m_tenSteps;
        QStringList urls;
        // Collects the photos of the first steps, one from each, so three photos are three
        // different addresses and the check after the click can tell them apart.
        for (int i = 0; i < photos; ++i)
            urls += m_tenSteps.content.steps.at(i).images;
        // Replaces the step's own list, in the copy only. The first address is still that of step
        // 1's own photo.
        guide.content.steps[0].images = urls;
        auto page = m_world.screen(guide, m_world.openAt(guide, 1, false));
        const auto thumbs = page->findChildren<PhotoThumbnail*>();
        QCOMPARE(thumbs.size(), photos > 1 ? photos : 0);
        PhotoFrame* photo = child<PhotoFrame>(page.get(), "stepPhoto");
        QVERIFY(photo);
        // A step opens on the first of its photos.
        QCOMPARE(photo->url(), QUrl(urls.first()));
        if (photos == 1)
            return;
        QVERIFY(thumbs.at(0)->isSelected());
        // These thumbnail pointers are used again after the click, so choosing a photo must keep
        // the widgets and only change which one is selected.
        thumbs.at(2)->click();
        QCOMPARE(page->controller().state().selectedPhoto, 2);
        // The frame is looked up again instead of going through `photo`, so the check holds
        // whether the page updates the frame or builds a new one.
        QCOMPARE(child<PhotoFrame>(page.get(), "stepPhoto")->url(), QUrl(urls.at(2)));
        QVERIFY(!thumbs.at(0)->isSelected());
        QVERIFY(thumbs.at(2)->isSelected());
        // The next step starts on its first photo again.
        button(page.get(), "next")->click();
        QCOMPARE(page->controller().state().selectedPhoto, 0);
    }

    // The notice depends on where the guide came from and on its tier text. A library guide has
    // none; a guide from the coach gets one of two wordings, chosen without regard to case and
    // even with a word after "researched".
    void aiNotice_data()
    {
        QTest::addColumn<bool>("ai");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<int>("notice"); // 0 none, 1 researched, 2 the other
        QTest::newRow("verified guide") << false << "VERIFIED GUIDE" << 0;
        QTest::newRow("AI, researched") << true << "AI RESEARCHED" << 1;
        QTest::newRow("AI, researched in lower case") << true << "ai researched guide" << 1;
        QTest::newRow("AI, another tier") << true << "AI ASSISTED" << 2;
        QTest::newRow("AI, the verified tier") << true << "VERIFIED GUIDE" << 2;
    }
    void aiNotice()
    {
        QFETCH(bool, ai);
        QFETCH(QString, tier);
        QFETCH(int, notice);
        // A copy, because the next line overwrites the tier and other tests use the same guides.
        Guide guide = ai ? m_ai : m_tenSteps;
        guide.content.confidenceTier = tier;
        auto page = m_world.screen(guide, m_world.open(guide));
        QLabel* text = child<QLabel>(page.get(), "aiNoticeText");
        // Without a notice the label must not exist at all; an empty or hidden one would fail
        // here.
        QCOMPARE(text != nullptr, notice != 0);
        // Only a library guide wears the teal verified badge.
        const TierBadge* badge = child<TierBadge>(page.get(), "tierBadge");
        QVERIFY(badge);
        QCOMPARE(badge->role(), ai ? ColorRole::Primary : ColorRole::Secondary);
        // A guide from the coach may not call itself verified: that tier text is replaced by "AI
        // GUIDE". Other tiers are shown in capitals, so "ai researched guide" becomes "AI
        // RESEARCHED GUIDE".
        QCOMPARE(badge->text(), ai && tier == QLatin1String("VERIFIED GUIDE")
                                    ? QStringLiteral("AI GUIDE")
                                    : tier.toUpper());
        // findChild has only proved that this is a QLabel; the cast holds as long as the page
        // makes the notice a ThemedLabel.
        if (text)
            QCOMPARE(static_cast<ThemedLabel*>(text)->plainText(),
                     teardowntext::aiNotice(notice == 1, guide.title));
    }

    void progress_data()
    {
        // Eleven is not a stored step but a mark for the finished state: openAt gets min(11, 10) =
        // 10 and the press of "next" does the rest.
        QTest::addColumn<qint64>("step"); // 0: introduction; 11: finished
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("teal");
        QTest::newRow("introduction") << qint64(0) << 0.0 << false;
        // The step being worked on counts as reached: step 5 is index 4, and the bar shows 5 / 10
        // = 0.5, not 0.4.
        QTest::newRow("step 5 of 10") << qint64(5) << 0.5 << false;
        QTest::newRow("finished") << qint64(11) << 1.0 << true;
    }
    void progress()
    {
        QFETCH(qint64, step);
        QFETCH(double, value);
        QFETCH(bool, teal);
        auto page = m_world.screen(m_tenSteps,
                                   m_world.openAt(m_tenSteps, std::min<qint64>(step, 10), false));
        if (step == 11)
            button(page.get(), "next")->click();
        const ProgressTrack* bar = page->progressTrack();
        // target() is the value the bar is heading for and shown() the one it paints; both are
        // checked so that a bar left behind its target is noticed.
        QCOMPARE(bar->target(), value);
        QCOMPARE(bar->shown(), value); // animations jump to their end in tests
        QCOMPARE(bar->fillRole(), teal ? ColorRole::Secondary : ColorRole::Primary);
    }

    // Looking through the steps again must not reopen a finished session by itself. The first
    // press of "review" writes nothing and the row stays completed; only moving on to step 2
    // writes, and that makes it active again.
    void reviewAfterFinishing()
    {
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 10, false));
        button(page.get(), "next")->click();
        QVERIFY(writesSettled(*page));
        const QString id = page->controller().session().id;
        QCOMPARE(m_world.stored(id).status, QStringLiteral("completed"));

        // Taken once the finishing write has landed; any earlier and that write would be counted
        // against the review.
        const int before = m_world.stepWrites();
        button(page.get(), "review")->click();
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(page->controller().state().stepIndex, 0);
        QVERIFY(writesSettled(*page));
        QCOMPARE(m_world.stepWrites(), before);

        button(page.get(), "next")->click();
        QVERIFY(writesSettled(*page));
        const ChatSessionModel row = m_world.stored(id);
        QCOMPARE(row.currentStep, 2);
        QCOMPARE(row.status, QStringLiteral("active"));
    }

    // Going back from the finish view lands on index 9, the tenth step, and not on the
    // introduction or the ninth. No write follows, so the row stays as finishing left it.
    void backOnTheCompletionViewReturnsToTheLastStep()
    {
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 10, false));
        button(page.get(), "next")->click();
        QVERIFY(writesSettled(*page));
        const int before = m_world.stepWrites();
        page->controller().back();
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(page->controller().state().stepIndex, 9);
        QVERIFY(writesSettled(*page));
        QCOMPARE(m_world.stepWrites(), before);
    }

    // Four keys for two moves: Right and Page Down go from index 4 to 5, Left and Page Up to 3.
    void keysMoveBetweenSteps_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index"); // from index 4 (step 5)
        QTest::newRow("Right") << int(Qt::Key_Right) << 5;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 5;
        QTest::newRow("Left") << int(Qt::Key_Left) << 3;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 3;
    }
    void keysMoveBetweenSteps()
    {
        QFETCH(int, key);
        QFETCH(int, index);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 5, false));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        button(page.get(), "next")->setFocus(); // a focused button passes the keys on
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(page->controller().state().stepIndex, index);

        // In the chat field the same key edits the question.
        ChatInput* input = page->chatPanel()->input();
        // Whether a key moves the steps depends on who has the focus, so the second half repeats
        // the same key with the question field focused and expects the index to stay.
        input->setFocus();
        input->setPlainText(QStringLiteral("ab"));
        QTest::keyClick(input, Qt::Key(key));
        QCOMPARE(page->controller().state().stepIndex, index);
    }

    // The page's keys, with a button or the question field holding the keyboard.
    void keysOnTheStepsPage_data()
    {
        QTest::addColumn<QString>("focus"); // a button's name, or "chatInput"
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index"); // from index 4 (step 5)
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("question"); // what is left in the field
        // The text put into the field before the key. Rows with a button focused expect it back
        // unchanged, so a key pressed there may not leak into the question.
        const QString typed = QStringLiteral("ab");
        QTest::newRow("next button, Right") << "next" << int(Qt::Key_Right) << 5 << false << typed;
        QTest::newRow("next button, Left") << "next" << int(Qt::Key_Left) << 3 << false << typed;
        QTest::newRow("next button, Esc") << "next" << int(Qt::Key_Escape) << 4 << true << typed;
        QTest::newRow("next button, Space") << "next" << int(Qt::Key_Space) << 5 << false << typed;
        QTest::newRow("next button, Enter") << "next" << int(Qt::Key_Return) << 5 << false << typed;
        QTest::newRow("back button, Enter") << "back" << int(Qt::Key_Return) << 3 << false << typed;
        QTest::newRow("chat field, Right")
            << "chatInput" << int(Qt::Key_Right) << 4 << false << typed;
        QTest::newRow("chat field, Left")
            << "chatInput" << int(Qt::Key_Left) << 4 << false << typed;
        QTest::newRow("chat field, Esc")
            << "chatInput" << int(Qt::Key_Escape) << 4 << false << typed;
        QTest::newRow("chat field, Space")
            << "chatInput" << int(Qt::Key_Space) << 4 << false << QStringLiteral("ab ");
        QTest::newRow("chat field, Enter sends")
            << "chatInput" << int(Qt::Key_Return) << 4 << false << QString();
    }
    void keysOnTheStepsPage()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, index);
        QFETCH(bool, closed);
        QFETCH(QString, question);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 5, false));
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        ChatInput* input = page->chatPanel()->input();
        input->setPlainText(QStringLiteral("ab"));
        // With the cursor at the end, Space gives "ab " as the table expects; at the start it
        // would give " ab".
        input->moveCursor(QTextCursor::End);
        // The bytes from toLatin1() live until the end of the whole expression, which is long
        // enough for the lookup. The cast gives both branches of the conditional the same type.
        QWidget* target = focus == QLatin1String("chatInput")
                              ? static_cast<QWidget*>(input)
                              : button(page.get(), focus.toLatin1().constData());
        target->setFocus(Qt::TabFocusReason);
        QSignalSpy closes(page.get(), &TeardownScreen::closed);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(page->controller().state().stepIndex, index);
        // Rows that do not close the page expect exactly zero signals, so a key that both moves a
        // step and closes would be caught.
        QCOMPARE(closes.size(), closed ? 1 : 0);
        QCOMPARE(input->toPlainText(), question);
        // The row where Enter sends puts a real question to the server; the wait lets it finish
        // before the page is destroyed. In the other rows nothing is being sent.
        QVERIFY(settle([&] { return !page->chat().isSending(); }));
    }

    // A click anywhere in the question box gives it the keyboard: a sentence typed after
    // "next" had it moves no step.
    void aClickInTheQuestionBoxTakesTheTyping_data()
    {
        QTest::addColumn<bool>("onPadding"); // on the box around the text, or on the text
        QTest::newRow("on the box's padding") << true;
        QTest::newRow("on the text") << false;
    }
    void aClickInTheQuestionBoxTakesTheTyping()
    {
        QFETCH(bool, onPadding);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 2, false));
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QPushButton* next = button(page.get(), "next");
        // Puts the keyboard where it does harm if the click fails: the sentence has eight spaces,
        // and Space on this button moves to the next step.
        next->setFocus(Qt::TabFocusReason);
        ChatInput* input = page->chatPanel()->input();
        QWidget* box = input->parentWidget();
        // Four pixels from the left edge at half height lies in the box but beside the text. For
        // the other case the click goes to the viewport, because that child widget is what
        // receives the mouse in a Qt text edit.
        if (onPadding)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        else
            QTest::mouseClick(input->viewport(), Qt::LeftButton, {},
                              input->viewport()->rect().center());
        QCOMPARE(QApplication::focusWidget(), input);
        const QString sentence = QStringLiteral("Is the edge warm enough to lift it now");
        // Typed into whatever has the focus and not into `input` directly, as a real keyboard
        // would do.
        QTest::keyClicks(QApplication::focusWidget(), sentence);
        QCOMPARE(input->toPlainText(), sentence);
        // Index 1 is step 2, where the page was opened: none of the spaces pressed the button.
        QCOMPARE(page->controller().state().stepIndex, 1);
    }

    // Tab from the header reaches the safety box below the fold and brings it (and the start
    // button) into view; Space ticks it, Tab and Enter start.
    void theIntroductionByKeyboard()
    {
        auto page = m_world.screen(m_tenSteps, m_world.open(m_tenSteps));
        // The smallest window less the title bar, so the introduction is too tall for its viewport
        // and the safety box starts out of sight.
        page->resize(kMinimumWindowSize.toSize() - QSize(0, TitleBar::kHeight));
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QCheckBox* safety = child<QCheckBox>(page.get(), "safety");
        auto* scroll = child<QScrollArea>(page.get(), "introScroll");
        // Checks the precondition. If the box were in view from the start, the scrolling tested
        // below would prove nothing.
        QVERIFY2(!onPage(scroll->viewport(), safety).intersects(scroll->viewport()->rect()),
                 "the box should start below the fold");
        child<QAbstractButton>(page.get(), "backToHome")->setFocus(Qt::TabFocusReason);
        // At most ten Tabs, so a tab order that never reaches the box ends in a failed comparison
        // instead of an endless loop.
        for (int i = 0; i < 10 && QApplication::focusWidget() != safety; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), safety);
        // The scroll may take a moment after the focus arrives, hence a wait of up to a second and
        // not a direct check.
        QVERIFY(settle(
            [&] { return scroll->viewport()->rect().contains(onPage(scroll->viewport(), safety)); },
            1000));
        // The start button is still disabled here, so Tab cannot reach it and bring it into view.
        // It has to come along with the box, or the user would tick the box without seeing what
        // that unlocked.
        QPushButton* start = button(page.get(), "start");
        QVERIFY2(scroll->viewport()->rect().contains(onPage(scroll->viewport(), start)),
                 "the button the box unlocks comes into view with it");
        QTest::keyClick(safety, Qt::Key_Space);
        QVERIFY(page->controller().state().safetyConfirmed);
        QTest::keyClick(safety, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), start);
        // Moving the focus from the box to the button must not scroll the button out again.
        QVERIFY(scroll->viewport()->rect().contains(onPage(scroll->viewport(), start)));
        QTest::keyClick(start, Qt::Key_Return);
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
    }

    // The arrow keys stop where the buttons go further: the back button on step 1 leads to the
    // introduction and "next" on the last step finishes the guide, but Left and Right do neither.
    // A key held too long thus cannot end a session.
    void keysStopAtTheEnds_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<int>("key");
        QTest::newRow("Left on step 1 stays") << qint64(1) << int(Qt::Key_Left);
        QTest::newRow("Right on the last step stays") << qint64(10) << int(Qt::Key_Right);
    }
    void keysStopAtTheEnds()
    {
        QFETCH(qint64, step);
        QFETCH(int, key);
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, step, false));
        page->show();
        // The key is sent to the page itself here, without a button in between.
        page->setFocus();
        QTest::keyClick(page.get(), Qt::Key(key));
        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        // The stored step counts from 1, so step 10 has to stay at index 9.
        QCOMPARE(page->controller().state().stepIndex, int(step - 1));
    }

    void thePhotoOpensFullSizeAndEscCloses()
    {
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 2, false));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        PhotoFrame* photo = child<PhotoFrame>(page.get(), "stepPhoto");
        // Waits only for loading to end, whether with a photo or with a failure.
        QVERIFY(
            settle([photo] { return photo->photo()->state() != BrandedPhoto::State::Loading; }));
        QTest::mouseClick(photo->photo(), Qt::LeftButton);
        PhotoViewer* viewer = page->photoViewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->url(), photo->url());
        // The viewer covers the whole page, not just the place of the photo.
        QCOMPARE(viewer->geometry(), page->rect());
        // The wait also ends when the viewer has gone, so a viewer that closes too early is
        // reported by the message below and does not run into the time limit or a null pointer.
        QVERIFY(
            settle([&page] { return !page->photoViewer() || page->photoViewer()->hasImage(); }));
        QVERIFY2(page->photoViewer(), "the viewer closed by itself");
        QTest::keyClick(viewer, Qt::Key_Right); // the steps stay put behind the photo
        QCOMPARE(page->controller().state().stepIndex, 1);
        QTest::keyClick(viewer, Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
        QVERIFY(settle([&page] { return page->hasFocus(); }, 500)); // keys reach the steps again
        QTest::keyClick(page.get(), Qt::Key_Right);
        QCOMPARE(page->controller().state().stepIndex, 2);
    }

    void theNextStepsPhotoIsFetchedAhead()
    {
        // The order of these locals matters: they are destroyed from last to first, so the page
        // goes before the cache it uses, the cache before its network manager, and the folder
        // last.
        QTemporaryDir dir;
        QNetworkAccessManager network; // a fresh disk and memory cache
        ImageCache cache(&network, dir.path());
        QStringList fetched;
        // Declared after `fetched`, so it is destroyed first and the lambda can no longer write to
        // a list that is gone.
        QObject scope; // the connection ends with this test, whatever its outcome
        connect(&network, &QNetworkAccessManager::finished, &scope,
                [&fetched](QNetworkReply* reply) { fetched << reply->url().toString(); });
        // Only the image cache is replaced; its requests then run through the local network
        // manager, where they can be counted.
        auto page =
            m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 2, false), {.images = &cache});
        // The page opens on step 2, which is index 1, so the photo to expect ahead of time is the
        // one at index 2.
        const QString nextPhoto = m_tenSteps.content.steps.at(2).images.first();
        QVERIFY(settle([&] { return fetched.contains(nextPhoto); }));
        // Forgets the fetch made ahead, so any entry for this photo from here on is a second
        // download.
        fetched.clear();
        button(page.get(), "next")->click();
        PhotoFrame* photo = child<PhotoFrame>(page.get(), "stepPhoto");
        QCOMPARE(photo->url(), QUrl(nextPhoto));
        QVERIFY(settle([photo] { return photo->photo()->state() == BrandedPhoto::State::Loaded; },
                       200));
        QVERIFY2(!fetched.contains(nextPhoto), "the photo was fetched again");
    }

    void aFailedWriteIsRetriedUntilItLands()
    {
        const Guide guide = m_tenSteps;
        // A fixed wait of 150 ms between attempts, whatever their number, so that the retries
        // happen within the time a test can take.
        m_world.state().stepOutbox().setBackoff([](int) { return 150; });
        auto page = m_world.screen(guide, m_world.openAt(guide, 1, false));
        page->show();
        // Stopped only after openAt, which needs the server to store the session.
        m_world.stopServer();
        button(page.get(), "next")->click();
        button(page.get(), "next")->click(); // the page never waits for the server
        // Checked straight after the clicks, with no wait: two moves from index 0 give 2 although
        // nothing can be saved.
        QCOMPARE(page->controller().state().stepIndex, 2);
        // Makes sure that an attempt has really failed before the server returns; without it the
        // test could pass with a first attempt that was merely slow.
        QVERIFY(settle([&] { return page->stepWriter()->isFailing(); }));
        // Background writes never interrupt the user: nothing on the page tells of them.
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("saveNote")));
        QVERIFY(m_world.resumeServer());
        QVERIFY(settle([&] { return page->stepWriter()->isIdle(); }, 20000));
        // Both clicks were made offline, and the row has to end at the later one, step 3.
        QCOMPARE(m_world.stored(page->controller().session().id).currentStep, 3);
    }

    // However long the server stays away after the page has closed, the step lands.
    void anUnsavedStepOutlivesThePage()
    {
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 1, false);
        m_world.state().stepOutbox().setBackoff([](int) { return 100; });
        auto page = m_world.screen(m_tenSteps, session);
        int attempts = 0;
        // Owns the connection below. It is declared after `attempts`, so it goes first and the
        // lambda never touches a dead counter.
        QObject counter;
        // Counts step writes as they leave the client: PATCH requests whose path ends in the
        // sessions table. The bool adds 1 for a match and 0 otherwise, so sign-in or reading
        // requests don't count.
        connect(&m_world.client().transport(), &HttpTransport::requestSent, &counter,
                [&attempts](const QByteArray& method, const QUrl& url) {
                    attempts += method == "PATCH" && url.path().endsWith("/chat_sessions");
                });
        m_world.stopServer();
        button(page.get(), "next")->click();
        // Destroys the page and its writer while the step is still unsaved. The later attempts can
        // therefore only come from something that lives longer, the outbox in the app's state.
        page.reset();
        // More than twenty failed attempts at 100 ms apart show that the retries don't stop after
        // some fixed small number.
        QVERIFY(settle([&] { return attempts > 20; }, 20000));
        QVERIFY(m_world.resumeServer());
        // With the page gone there is no writer left to ask, so the row itself is polled until it
        // shows step 2.
        QVERIFY(settle([&] { return m_world.stored(session.id).currentStep == 2; }, 20000));
    }

    // A step the run could not deliver is kept and sent on the next start.
    void anUnsavedStepOutlivesTheRun()
    {
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 3, false);
        // Unsaved steps are looked up by user, so the id is noted while the user is at hand and
        // used again after the restart.
        const QString user = m_world.client().auth().currentUserId();
        auto page = m_world.screen(m_tenSteps, session);
        m_world.stopServer();
        button(page.get(), "next")->click();
        button(page.get(), "next")->click();
        // Steps 4 and 5 were both reached offline, and the entry for the session holds the last
        // one, 5. It is there right after the clicks, without waiting for an attempt to fail.
        QCOMPARE(m_world.state().stepOutbox().pendingSteps(user).value(session.id), 5);
        // The page goes before the state is rebuilt, so what arrives later can only come from what
        // was kept in the store.
        page.reset();

        m_world.rebuildState(); // the next start, over the same store and user
        QVERIFY(m_world.resumeServer());
        // Called for its effect: the outbox has to exist again before it can send what the last
        // run left behind.
        m_world.state().stepOutbox(); // as the app makes it at start
        QVERIFY(settle([&] { return m_world.stored(session.id).currentStep == 5; }, 20000));
        // A delivered step must also leave the store; otherwise it would be sent again on a later
        // start and could overwrite newer progress.
        QVERIFY(settle([&] { return m_world.state().stepOutbox().pendingSteps(user).isEmpty(); },
                       5000));
    }

    // Two ways out of the page, one while working and one after finishing. As in the progress
    // table, 11 stands for the finished state and is reached from step 10.
    void closing_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::addColumn<QString>("control");
        QTest::newRow("back arrow in the header") << qint64(3) << "backToHome";
        QTest::newRow("Back to home on the completion view") << qint64(11) << "home";
    }
    void closing()
    {
        QFETCH(qint64, step);
        QFETCH(QString, control);
        auto page = m_world.screen(m_tenSteps,
                                   m_world.openAt(m_tenSteps, std::min<qint64>(step, 10), false));
        if (step == 11)
            button(page.get(), "next")->click();
        // Finishing causes a write of its own, so it has to land before the count is taken.
        QVERIFY(writesSettled(*page));
        const int before = m_world.stepWrites();
        QSignalSpy closed(page.get(), &TeardownScreen::closed);
        // Looked up as a QAbstractButton, the base class, since the two controls need not be the
        // same kind of button.
        page->findChild<QAbstractButton*>(control)->click();
        QCOMPARE(closed.size(), 1);
        QVERIFY(writesSettled(*page));
        // Progress is saved at each move, so leaving has nothing left to write.
        QCOMPARE(m_world.stepWrites(), before);
    }
};

TORV_TEST_CLASS(TeardownScreenTest);

#include "teardown_screen_test.moc"
