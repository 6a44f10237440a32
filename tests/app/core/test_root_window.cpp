// The root: window options, title bar slot above the navigator, navigator and live theme.
#include "core_ui_tests.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "features/settings/theme_mode_notifier.h"
#include "main/navigator.h"
#include "main/root_parts.h"
#include "main/torvane_app.h"
#include "main/window_edge_resize.h"
#include "main/window_options.h"
#include "state/app_state.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace torv;

// Drives the root window from the outside: its options, its resize edges, the placing of title bar
// and navigator, the page stack and the live theme. The tests that need a whole root build a
// memory store, an AppState that points at it and a TorvaneApp on top, in that order, so that
// destruction runs in reverse and nothing outlives what it refers to. The theme read through
// currentTheme() is shared by the process, so a root built in one test changes what a later one
// would see. Checks that depend on the event loop use the QTRY forms, the rest expect the result
// at once.
class TestRootWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When this fails, Qt Test runs none of the other slots, so a broken setup shows as one
    // failure instead of many misleading ones.
    void initTestCase() { QVERIFY(prepareUiTest()); }

    void windowOptions()
    {
        QWidget window;
        WindowOptions options;
        // Fractions on purpose: 1228.8 x 728.5 must round to 1229 x 729, while truncation would
        // give 1228 x 728. Both sides are above the 1024 x 640 minimum, so the minimum does not
        // disturb the result.
        options.size = QSizeF(1228.8, 728.5);
        applyWindowOptions(window, options);
        QCOMPARE(window.windowTitle(), QStringLiteral("Torvane AI"));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window.minimumSize(), QSize(1024, 640));
        QCOMPARE(window.size(), QSize(1229, 729));
        QVERIFY(!window.isVisible());
        showWhenReady(window);
        QVERIFY(!window.isVisible()); // shown once the event loop runs
        // QTRY_VERIFY handles events while it polls, which lets the deferred show happen. A plain
        // QVERIFY would still find the window hidden.
        QTRY_VERIFY(window.isVisible());
    }

    void edgesForResizing_data()
    {
        QTest::addColumn<QPoint>("pos");
        // The edges travel as a plain int, with 0 for no edge, so the flag type needs no metatype
        // of its own.
        QTest::addColumn<int>("edges");
        QTest::newRow("middle") << QPoint(500, 300) << 0;
        QTest::newRow("left") << QPoint(2, 300) << int(Qt::LeftEdge);
        QTest::newRow("right") << QPoint(1099, 300) << int(Qt::RightEdge);
        // The size under test is 1100 wide, so the right band covers x from 1094 to 1099, six
        // pixels. This row and the next pin its inner limit from both sides.
        QTest::newRow("just inside the right band") << QPoint(1094, 300) << int(Qt::RightEdge);
        QTest::newRow("just outside the right band") << QPoint(1093, 300) << 0;
        QTest::newRow("top") << QPoint(500, 0) << int(Qt::TopEdge);
        // Near two borders at once the flags are combined, which is what makes a diagonal resize
        // possible.
        QTest::newRow("bottom right corner")
            << QPoint(1098, 698) << int(Qt::RightEdge | Qt::BottomEdge);
        QTest::newRow("top left corner") << QPoint(1, 1) << int(Qt::LeftEdge | Qt::TopEdge);
    }

    void edgesForResizing()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QCOMPARE(int(WindowEdgeResize::edgesAt(pos, QSize(1100, 700))), edges);
    }

    void rootPlacesTitleBarAboveTheNavigator()
    {
        MemoryPreferencesStore prefs;
        AppState state(AppEnvironment{&prefs, nullptr});
        TorvaneApp root(state, appRootParts());
        root.resize(1280, 800);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QWidget* bar = root.titleBar();
        QVERIFY(bar);
        QCOMPARE(bar->geometry(), QRect(0, 0, 1280, TorvaneApp::kTitleBarHeight));
        // The literal 46 also pins kTitleBarHeight: the navigator starts right under the bar and
        // takes the remaining 754 pixels, with no gap or overlap.
        QCOMPARE(root.navigator().geometry(), QRect(0, 46, 1280, 800 - 46));
        QCOMPARE(root.navigator().depth(), 1);
        QCOMPARE(root.navigator().currentPage()->objectName(), QStringLiteral("placeholderPage"));
        // The global key must lead to the navigator of this very root, so the addresses are
        // compared.
        QCOMPARE(rootNavigatorKey().navigator(), &root.navigator());
        QVERIFY(currentTheme().isDark()); // first launch
    }

    void partsComeFromTheirBuilders()
    {
        MemoryPreferencesStore prefs;
        AppState state(AppEnvironment{&prefs, nullptr});
        RootParts parts;
        Navigator* seen = nullptr;
        // The builder records the address of the navigator it is given. Since it is checked right
        // after the constructor, the navigator has to exist before the title bar is built, and the
        // builders have to run during construction.
        parts.titleBar = [&seen](RootContext& context) -> QWidget* {
            seen = &context.navigator;
            return new QLabel(QStringLiteral("bar"));
        };
        parts.firstPage = [](RootContext&) -> QWidget* {
            return new QLabel(QStringLiteral("gate"));
        };
        TorvaneApp root(state, parts);
        QCOMPARE(seen, &root.navigator());
        QCOMPARE(qobject_cast<QLabel*>(root.titleBar())->text(), QStringLiteral("bar"));
        QCOMPARE(qobject_cast<QLabel*>(root.navigator().currentPage())->text(),
                 QStringLiteral("gate"));

        // With no builders set, the title bar still gets a widget so that the layout keeps its
        // shape, while the navigator stays at depth 0.
        TorvaneApp empty(state, RootParts{});
        QVERIFY(empty.titleBar()); // an empty box holds the place
        QCOMPARE(empty.navigator().depth(), 0);
    }

    void navigatorPushesAndPops()
    {
        Navigator navigator;
        navigator.setFirstPage(new QLabel(QStringLiteral("first")));
        // The spy starts after setFirstPage, so the first page is not part of the count below.
        QSignalSpy changed(&navigator, &Navigator::pagesChanged);
        // A QPointer turns null when its widget is deleted, so the last check can watch the pages
        // without touching freed memory.
        QPointer<QWidget> settings = new QLabel(QStringLiteral("settings"));
        navigator.push(settings);
        QPointer<QWidget> studio = new QLabel(QStringLiteral("studio"));
        navigator.push(studio);
        QCOMPARE(navigator.depth(), 3);
        QCOMPARE(navigator.currentPage(), studio.data());
        QVERIFY(navigator.pop());
        QCOMPARE(navigator.currentPage(), settings.data());
        navigator.push(new QLabel(QStringLiteral("another")));
        navigator.popToFirst();
        QCOMPARE(navigator.depth(), 1);
        QVERIFY(!navigator.pop()); // the first page stays
        QCOMPARE(qobject_cast<QLabel*>(navigator.currentPage())->text(), QStringLiteral("first"));
        // Two pushes, a pop and another push make four changes. popToFirst then drops two pages,
        // settings and another, which brings the count to six; the refused pop adds none.
        QCOMPARE(changed.count(), 6);
        QTRY_VERIFY(!studio && !settings); // popped pages are deleted
    }

    void themeFollowsTheHolderLive()
    {
        MemoryPreferencesStore prefs;
        // The stored value has to be there before AppState is built, because the root is expected
        // to be light as soon as its constructor returns.
        prefs.values.insert(QStringLiteral("theme"), QStringLiteral("light"));
        AppState state(AppEnvironment{&prefs, nullptr});
        TorvaneApp root(state, appRootParts());
        QVERIFY(!currentTheme().isDark()); // light from the first frame
        root.resize(1100, 700);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        const QImage light = root.grab().toImage();
        QCOMPARE(QColor(light.pixel(600, 600)), TorvTheme::light().color(ColorRole::Background));
        // One toggle must switch the theme and write the new value to the store before it returns:
        // the next lines check both without waiting.
        state.themeMode().toggle();
        QVERIFY(currentTheme().isDark());
        QCOMPARE(prefs.values.value(QStringLiteral("theme")), QStringLiteral("dark"));
        const QImage dark = root.grab().toImage();
        QCOMPARE(QColor(dark.pixel(600, 600)), TorvTheme::dark().color(ColorRole::Background));
        // The bar is 46 pixels high: row 20 lies well inside it and row 45 is its last row, where
        // the outline separates it from the page.
        QCOMPARE(QColor(dark.pixel(600, 20)),
                 TorvTheme::dark().color(ColorRole::TitleBarBackground));
        QCOMPARE(QColor(dark.pixel(600, 45)), TorvTheme::dark().color(ColorRole::Outline));
    }

    void firstFrameIsAnnounced()
    {
        MemoryPreferencesStore prefs;
        AppState state(AppEnvironment{&prefs, nullptr});
        TorvaneApp root(state, appRootParts());
        // The spy is connected before show(), so the first paint cannot slip past it.
        QSignalSpy painted(&root, &TorvaneApp::firstFramePainted);
        root.resize(1100, 700);
        root.show();
        QTRY_COMPARE(painted.count(), 1);
        // Asks for another paint and gives the event loop 50 ms to deliver it. The count must stay
        // at one, since the signal belongs to the first frame and not to each repaint.
        root.update();
        QTest::qWait(50);
        QCOMPARE(painted.count(), 1);
    }
};

int runRootWindowTests(int argc, char** argv)
{
    TestRootWindow t;
    // qExec returns the number of failed tests, which the caller adds to the totals of the other
    // groups.
    return QTest::qExec(&t, argc, argv);
}

#include "test_root_window.moc"
