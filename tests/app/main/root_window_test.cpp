// The root: window options, title bar above the navigator, navigator and live theme.
#include "screen_test_setup.h"
#include "test_classes.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "features/settings/theme_mode_notifier.h"
#include "features/shell/title_bar.h"
#include "main/torvane_app.h"
#include "main/window_edge_resize.h"
#include "main/window_options.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "state/app_state.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace torv;

namespace {

// The app's container over a real backend client with no stored session: the gate settles
// on signed out at once, without a request, so the root shows the sign-in page.
struct SignedOutApp {
    explicit SignedOutApp(PreferencesStore& preferences)
        : client(BackendSettings{}, std::make_unique<MemoryAuthSessionStore>(), &network)
        , state(AppEnvironment{preferences, client})
    {
        blockingWait(client.initialize());
    }

    // Members are initialised in declaration order, whatever the constructor's list says: the
    // client is given the network manager's address and the state is given the client, so this
    // order has to stay. Destruction runs the other way, state first.
    QNetworkAccessManager network;
    BackendClient client;
    AppState state;
};

} // namespace

// Tests that need a root build their own over fresh in-memory preferences, so a theme stored by
// one test is not read back by the next.
class TestRootWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests; if it fails, QtTest runs none of them.
    void initTestCase() { QVERIFY(prepareUiTest()); }

    void windowOptions()
    {
        QWidget window;
        WindowOptions options;
        // Fractions on purpose: the window must come out at 1229 by 729, so cutting 1228.8 and
        // 728.5 down to whole numbers would fail. Both are above the minimum size, which therefore
        // doesn't affect the result.
        options.size = QSizeF(1228.8, 728.5);
        applyWindowOptions(window, options);
        QCOMPARE(window.windowTitle(), QStringLiteral("Torvane AI"));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window.minimumSize(), QSize(1024, 640));
        QCOMPARE(window.size(), QSize(1229, 729));
        // Applying the options must leave the window hidden; showing it is a separate step.
        QVERIFY(!window.isVisible());
        showWhenReady(window);
        QVERIFY(!window.isVisible()); // shown once the event loop runs
        QTRY_VERIFY(window.isVisible());
    }

    void edgesForResizing_data()
    {
        QTest::addColumn<QPoint>("pos");
        // Edges are held as an int of combined Qt::Edge flags: 0 is no edge, and a corner sets
        // two.
        QTest::addColumn<int>("edges");
        QTest::newRow("middle") << QPoint(500, 300) << 0;
        QTest::newRow("left") << QPoint(2, 300) << int(Qt::LeftEdge);
        QTest::newRow("right") << QPoint(1099, 300) << int(Qt::RightEdge);
        // In a window 1100 wide the last column is 1099. A hit at 1094 and a miss at 1093 make the
        // right band six pixels wide, 1094 to 1099.
        QTest::newRow("just inside the right band") << QPoint(1094, 300) << int(Qt::RightEdge);
        QTest::newRow("just outside the right band") << QPoint(1093, 300) << 0;
        QTest::newRow("top") << QPoint(500, 0) << int(Qt::TopEdge);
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
        SignedOutApp app(prefs);
        TorvaneApp root(app.state);
        root.resize(1280, 800);
        root.show();
        // The geometry is read only once the window is on screen, when its layout has been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QCOMPARE(root.titleBar().geometry(), QRect(0, 0, 1280, TitleBar::kHeight));
        // The 46 is written out here, so a change to TitleBar::kHeight needs this line changed
        // too. Of the 800 rows, the navigator gets the 754 below the bar.
        QCOMPARE(root.navigator().geometry(), QRect(0, 46, 1280, 800 - 46));
        QCOMPARE(root.navigator().depth(), 1);
        // The update gate comes first and shows the shell while no update blocks it.
        QWidget* gate = root.navigator().currentPage();
        QCOMPARE(gate->objectName(), QStringLiteral("updateGate"));
        QVERIFY(gate->findChild<QWidget*>(QStringLiteral("appShell")));
        QVERIFY(currentTheme().isDark()); // first launch
    }

    // The title bar lives above the navigator and opens its pages on it.
    void titleBarOpensPagesOnTheRootNavigator_data()
    {
        // Both columns are object names: the button looked up inside the title bar, and the page
        // expected on top after the click.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::newRow("settings") << "settings"
                                  << "settings";
        QTest::newRow("Invoice Studio") << "invoiceStudio"
                                        << "invoiceStudio";
    }
    void titleBarOpensPagesOnTheRootNavigator()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        MemoryPreferencesStore prefs;
        SignedOutApp app(prefs);
        TorvaneApp root(app.state);
        // The root is never shown here: click() emits its signal within the call, so the new depth
        // can be checked on the next line without waiting.
        root.titleBar().findChild<QAbstractButton*>(button)->click();
        QCOMPARE(root.navigator().depth(), 2);
        QCOMPARE(root.navigator().currentPage()->objectName(), page);
        QVERIFY(root.navigator().pop());
        QCOMPARE(root.navigator().depth(), 1);
    }

    void navigatorPushesAndPops()
    {
        Navigator navigator;
        navigator.setFirstPage(new QLabel(QStringLiteral("first")));
        QSignalSpy changed(&navigator, &Navigator::pagesChanged);
        // A QPointer turns null when its widget is destroyed, so the last check can see the
        // deletion without touching freed memory. That check runs the event loop while it waits,
        // as a page may be deleted later than its pop.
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
        // The spy starts after setFirstPage, so the first page is not counted. Three pushes and
        // one pop make four; the other two fit popToFirst taking off "another" and "settings", one
        // signal for each page.
        QCOMPARE(changed.count(), 6);
        QTRY_VERIFY(!studio && !settings); // popped pages are deleted
    }

    void themeFollowsTheHolderLive()
    {
        MemoryPreferencesStore prefs;
        // Stored before the app state and root are built, because the theme is checked straight
        // after construction, with no event loop run in between.
        prefs.values.insert(QStringLiteral("theme"), QStringLiteral("light"));
        SignedOutApp app(prefs);
        TorvaneApp root(app.state);
        QVERIFY(!currentTheme().isDark()); // light from the first frame
        root.resize(1100, 700);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // A corner of the sign-in form's page, where nothing is drawn over the background.
        const QPoint page(1090, 690);
        const QImage light = root.grab().toImage();
        QCOMPARE(QColor(light.pixel(page)), TorvTheme::light().color(ColorRole::Background));
        // The toggle must change the current theme and the stored preference at once; only the
        // pixels are allowed to lag behind.
        app.state.themeMode().toggle();
        QVERIFY(currentTheme().isDark());
        QCOMPARE(prefs.values.value(QStringLiteral("theme")), QStringLiteral("dark"));
        // The form's page fills itself from the palette, which reaches it through the event
        // loop.
        QTRY_COMPARE(QColor(root.grab().toImage().pixel(page)),
                     TorvTheme::dark().color(ColorRole::Background));
        // Grabbed after the page background has turned dark, so the title bar is read from a
        // window that has already been repainted.
        const QImage dark = root.grab().toImage();
        QCOMPARE(QColor(dark.pixel(600, 20)),
                 TorvTheme::dark().color(ColorRole::TitleBarBackground));
        // The title bar covers rows 0 to 45, so row 20 lies within its background and row 45 is
        // its last, where the outline is expected. The navigator begins at row 46.
        QCOMPARE(QColor(dark.pixel(600, 45)), TorvTheme::dark().color(ColorRole::Outline));
    }

    void firstFrameIsAnnounced()
    {
        MemoryPreferencesStore prefs;
        SignedOutApp app(prefs);
        TorvaneApp root(app.state);
        QSignalSpy painted(&root, &TorvaneApp::firstFramePainted);
        root.resize(1100, 700);
        root.show();
        // show() leaves the painting to the event loop, so the first signal is waited for. The
        // forced second paint must then leave the count at 1, since the signal belongs to the
        // first frame alone.
        QTRY_COMPARE(painted.count(), 1);
        root.repaint(); // paints at once
        QCOMPARE(painted.count(), 1);
    }
};

TORV_TEST_CLASS(TestRootWindow);

#include "root_window_test.moc"
