// The settings page, offscreen: theme mode across restarts, the account line, the manual
// update check, the web site link, the keyboard and signing out against the real local server.
#include "local_backend.h"
#include "test_classes.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "data/offline/offline_guide_store.h"
#include "features/auth/auth_screen.h"
#include "features/gate/gate_controller.h"
#include "features/settings/coach_about.h"
#include "features/settings/offline_storage_row.h"
#include "features/settings/settings_screen.h"
#include "features/settings/theme_mode_notifier.h"
#include "features/shell/app_shell.h"
#include "features/shell/title_bar.h"
#include "features/update/update_checks.h"
#include "features/update/update_controller.h"
#include "features/voice/hands_free_controller.h"
#include "main/torvane_app.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "state/app_state.h"
#include "ui/common/floating_notice.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/image_cache.h"
#include "ui/common/toggle_switch.h"
#include "ui/navigation/navigator.h"

#include <QAbstractNetworkCache>
#include <QAccessible>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDesktopServices>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace torv;

namespace {

// The https scheme matters to webSiteOpensInTheBrowser, which catches that scheme, and fixedTexts
// expects the link to show just the host, torvane.example, without scheme or path.
const QUrl kWebSite(QStringLiteral("https://torvane.example/desktop"));
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9")); // nothing is sent without a session

// A backend client over a memory session store and the container built on it.
struct App {
    // The network manager is borrowed and has to outlive the App. The session store is new for
    // each App, so no sign-in carries over from an earlier one.
    App(const QUrl& url, const QString& anonKey, QNetworkAccessManager& network,
        PreferencesStore& preferences)
    {
        BackendSettings settings;
        settings.url = url;
        settings.anonKey = anonKey;
        client = std::make_unique<BackendClient>(
            settings, std::make_unique<MemoryAuthSessionStore>(), &network);
        // The client has finished initialising before AppState is built on it, so the state never
        // starts over a half-ready client.
        blockingWait(client->initialize());
        state = std::make_unique<AppState>(AppEnvironment{preferences, *client});
    }
    ~App()
    {
        // AppState was given a reference to *client, so it has to go first. Resetting the client
        // before it would leave that reference dangling during the state's teardown.
        state.reset();
        client.reset();
    }

    // Declared before state so that the implicit destruction order, last member first, agrees with
    // the destructor above.
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<AppState> state;
};

// Update checks whose outcome the test chooses, optionally finishing later.
class ScriptedUpdates final : public UpdateChecks {
public:
    // With delayMs at 0 no co_await is reached, so the whole check, including the new phase, is
    // done before the call returns to the page. With a delay the call returns at the co_await and
    // phase() keeps its old value until the timer fires.
    QCoro::Task<void> check() override
    {
        // Counted before the wait, so a test can compare the count right after the click even when
        // the outcome is still to come.
        ++checks;
        if (delayMs > 0) {
            // The timer lives in the coroutine frame and so survives the suspension. After it
            // fires the coroutine writes to this object, which therefore has to outlive any check
            // still running.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await timer;
        }
        m_phase = outcome;
    }
    UpdatePhase phase() const override { return m_phase; }
    // The message is hidden in every phase but Error, so a test can set it up front without it
    // leaking into other outcomes.
    QString error() const override { return m_phase == UpdatePhase::Error ? message : QString(); }
    // Kept apart from the phase because Idle alone is ambiguous: it stands both for "no update"
    // and for a check that got no answer.
    bool lastCheckAnswered() const override { return answered; }

    UpdatePhase outcome = UpdatePhase::Idle;
    bool answered = true;
    QString message;
    int delayMs = 0;
    int checks = 0;

private:
    UpdatePhase m_phase = UpdatePhase::Idle;
};

// The page pushed above an empty first page, in a window of its own.
struct Page {
    // Depth 1 is the empty page and depth 2 the settings page, which is what open() relies on. The
    // window gets a size but is not shown; tests that need focus or notices show it themselves.
    Page(AppState& state, UpdateChecks& updates)
    {
        navigator.setFirstPage(new QWidget);
        // No guide store or photo cache is passed here; offlineStorageIsShownAndCleared builds its
        // own screen to supply them.
        screen = new SettingsScreen({.gate = state.gate(),
                                     .themeMode = state.themeMode(),
                                     .updates = updates,
                                     .navigator = navigator,
                                     .webSite = kWebSite,
                                     .version = QStringLiteral("1.1.0"),
                                     .coach = &state.api(),
                                     .preferences = &state.preferences()});
        navigator.push(screen);
        navigator.resize(900, 720);
    }
    // Looks a widget up by object name and type. A wrong name or a mismatched T gives null, and
    // most callers dereference the result at once, so a renamed widget crashes the test instead of
    // failing it.
    template <class T = QAbstractButton> T* child(const char* name) const
    {
        return screen->findChild<T*>(QLatin1String(name));
    }
    bool open() const { return navigator.depth() == 2; }

    Navigator navigator;
    // Becomes null by itself once the page is destroyed, which lets a test wait for the page to go
    // without touching a dead pointer.
    QPointer<SettingsScreen> screen;
};

// Gives an empty string when the window has no notice, so "says nothing" can be checked by
// comparing with QString().
QString noticeText(QWidget* window)
{
    FloatingNotice* notice = FloatingNotice::current(window);
    return notice ? notice->text() : QString();
}

// Records the addresses the page asks the desktop to open.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Has to stay a slot taking one QUrl: QDesktopServices finds it by the name "open" at run
    // time, so a rename would compile and then record nothing.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// One server, network manager and preferences store are shared by all the cases. Tests that flip a
// switch make a preferences store of their own, so that a changed setting cannot alter the
// starting point of a later test.
class SettingsTest : public QObject {
    Q_OBJECT

    LocalBackend m_server;
    // True once the server binary exists and has started. signOutFailureKeepsThePage stops the
    // server and sets this again from the result of the restart.
    bool m_serverUp = false;
    QNetworkAccessManager m_network;
    QTemporaryDir m_home;
    MemoryPreferencesStore m_preferences;

    // Builds a signed-out app on an address with nothing to talk to. It is enough for everything
    // the page does without an account, and it needs no backend binary.
    std::unique_ptr<App> offlineApp(PreferencesStore& preferences)
    {
        return std::make_unique<App>(kNowhere, QStringLiteral("anon"), m_network, preferences);
    }
    // Signs up a new account and waits for the call to end. The gate may still be on its way to
    // Ready afterwards, so tests that depend on the stage wait for it themselves.
    std::unique_ptr<App> signedInApp(QString* email = nullptr)
    {
        auto app =
            std::make_unique<App>(m_server.url(), m_server.anonKey(), m_network, m_preferences);
        // Id128 writes the UUID as 32 hex digits without dashes, and 12 of them keep the addresses
        // apart, since every account of the run lands on the same server.
        const QString address = QStringLiteral("settings-%1@example.org")
                                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        blockingWait(app->client->auth().signUp(address, QStringLiteral("correct horse 8")));
        if (email)
            *email = address;
        return app;
    }
    void requireServer()
    {
        if (!m_serverUp)
            QSKIP("torvane-backend is not built");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Many checks read the navigator's depth or the focus directly after a click or key, so
        // motion is turned off for the whole run before any page is built.
        motion::setEnabled(false);
        loadAppFonts();
        ThemeRuntime::instance().apply(TorvTheme::dark());
        // The existence check comes first, so start() is not tried when the binary is absent.
        m_serverUp = QFile::exists(LocalBackend::binary()) && m_server.start();
    }

    // Qt Test runs this after each test function and after each data row, not once at the end.
    void cleanup()
    {
        // Drops connections kept open from the last test, so the next one does not reuse a
        // connection to a server that has since been stopped or restarted.
        m_network.clearConnectionCache();
        // The theme is one object for the whole process. themeSwitchIsLive changes it, and a
        // failure halfway through would otherwise leave the light theme to the tests that follow.
        ThemeRuntime::instance().apply(TorvTheme::dark());
    }

    // The About card's coach line for each thing the server can say.
    void coachLineText_data()
    {
        // The state travels as an int and is cast back to CoachAbout::State in the test body.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("coach");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("shown");
        const int known = int(CoachAbout::State::Known);
        const QString smol = QStringLiteral("HuggingFaceTB/SmolLM2-1.7B-Instruct");
        QTest::newRow("model with its licence")
            << known << QStringLiteral("local_model") << smol << QStringLiteral("apache-2.0")
            << QStringLiteral("Coach model: HuggingFaceTB/SmolLM2-1.7B-Instruct · licence "
                              "apache-2.0");
        // An empty licence on a local model is spelled out as "not recorded" instead of dropping
        // that part of the line.
        QTest::newRow("a file of the user's own")
            << known << QStringLiteral("local_model") << QStringLiteral("my-model") << QString()
            << QStringLiteral("Coach model: my-model · licence not recorded");
        // The licence is empty here too, but for a provider the line leaves it out altogether.
        QTest::newRow("a provider")
            << known << QStringLiteral("provider") << QStringLiteral("gpt-x") << QString()
            << QStringLiteral("Coach model: gpt-x (through the server's "
                              "provider)");
        QTest::newRow("built in") << known << QStringLiteral("built_in") << QString() << QString()
                                  << QStringLiteral("Coach: built-in answers, no language model");
        // For Checking and Unknown the state alone decides the text, so the other three columns
        // stay empty.
        QTest::newRow("asking") << int(CoachAbout::State::Checking) << QString() << QString()
                                << QString() << QStringLiteral("Coach model: checking…");
        QTest::newRow("no answer")
            << int(CoachAbout::State::Unknown) << QString() << QString() << QString()
            << QStringLiteral("Coach model: unknown (the server did not "
                              "say)");
    }
    void coachLineText()
    {
        QFETCH(int, state);
        QFETCH(QString, coach);
        QFETCH(QString, model);
        QFETCH(QString, license);
        QFETCH(QString, shown);
        QCOMPARE(coachAboutText({CoachAbout::State(state), coach, model, license}), shown);
    }

    // The page asks the server when it opens: the real server's built-in coach, and no answer
    // from a server that is not there.
    void coachLineAsksTheServer()
    {
        requireServer();
        ScriptedUpdates updates;
        {
            // The inner block ends this app and page before the offline pair is built. Within it
            // the page is declared last and so destroyed first, because its screen holds
            // references into the app's state.
            auto app = signedInApp();
            Page page(*app->state, updates);
            page.navigator.show();
            // The answer arrives through the event loop after the page is shown, so the line is
            // polled until it changes from its checking text.
            QTRY_COMPARE(page.screen->shownCoach(),
                         QStringLiteral("Coach: built-in answers, no language model"));
        }
        auto offline = offlineApp(m_preferences);
        Page page(*offline->state, updates);
        page.navigator.show();
        QTRY_COMPARE(page.screen->shownCoach(),
                     QStringLiteral("Coach model: unknown (the server did not say)"));
    }

    // The switch shows the stored mode, flips it whatever the stored text was, and the next
    // start (a new store over the same file) reads the new mode.
    void themeSwitchIsRemembered_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no "theme" key
        QTest::addColumn<bool>("startsDark");
        QTest::addColumn<QString>("written");

        // Nothing stored counts as dark, so the first flip writes "light".
        QTest::newRow("first launch") << QString() << true << QStringLiteral("light");
        QTest::newRow("light") << QStringLiteral("light") << false << QStringLiteral("dark");
        QTest::newRow("dark") << QStringLiteral("dark") << true << QStringLiteral("light");
        // The stored text is matched exactly. "LIGHT" and "light " are not "light", so both start
        // dark, and one click then writes the plain "light".
        QTest::newRow("upper-case LIGHT")
            << QStringLiteral("LIGHT") << true << QStringLiteral("light");
        QTest::newRow("light with a space")
            << QStringLiteral("light ") << true << QStringLiteral("light");
        QTest::newRow("other text") << QStringLiteral("sepia") << true << QStringLiteral("light");
    }
    void themeSwitchIsRemembered()
    {
        QFETCH(QString, stored);
        QFETCH(bool, startsDark);
        QFETCH(QString, written);
        // The row's tag becomes a directory, such as "first launch/preferences.ini", so no row
        // reads what another one wrote.
        const QString path = m_home.filePath(
            QStringLiteral("%1/preferences.ini").arg(QString::fromLatin1(QTest::currentDataTag())));
        {
            // Closed at the end of this block, so the store under test opens a file that is
            // already complete.
            SettingsPreferencesStore preparing(path);
            if (!stored.isEmpty())
                QVERIFY(preparing.setValue(ThemeModeNotifier::kPreferenceKey, stored));
        }
        SettingsPreferencesStore preferences(path);
        auto app = offlineApp(preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        auto* toggle = page.child<ToggleSwitch>("darkMode");
        auto* icon = page.child<GlyphIcon>("themeIcon");
        QCOMPARE(toggle->isChecked(), startsDark);
        QCOMPARE(icon->glyph(),
                 startsDark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));

        // One click has to give exactly one change signal; a switch and a notifier that echoed
        // each other would show up here as a higher count.
        QSignalSpy changed(&app->state->themeMode(), &ThemeModeNotifier::changed);
        toggle->click();
        QCOMPARE(changed.count(), 1);
        const bool dark = written == QLatin1String("dark");
        QCOMPARE(app->state->themeMode().mode(), dark ? ThemeMode::Dark : ThemeMode::Light);
        QCOMPARE(toggle->isChecked(), dark);
        QCOMPARE(icon->glyph(), dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));

        // Opened while the first store is still alive, so the new value must have reached the file
        // by now and not wait for that store's destructor. Comparing optionals also fails when the
        // key is missing.
        SettingsPreferencesStore restarted(path);
        QCOMPARE(restarted.value(ThemeModeNotifier::kPreferenceKey), std::optional(written));
        ThemeModeNotifier next(restarted);
        QCOMPARE(next.mode(), dark ? ThemeMode::Dark : ThemeMode::Light);
    }

    // The window follows the switch at once; a store that cannot be written keeps the new
    // mode for this run.
    void themeSwitchIsLive()
    {
        MemoryPreferencesStore preferences;
        // From here on setValue fails, so whatever mode the checks below see can only be held in
        // memory.
        preferences.failWrites = true;
        auto app = offlineApp(preferences);
        TorvaneApp root(*app->state);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        page.child("darkMode")->click();
        QCOMPARE(app->state->themeMode().mode(), ThemeMode::Light);
        // The notifier's mode is compared directly above, but the applied theme is polled, as it
        // may follow on a later pass of the event loop.
        QTRY_COMPARE(currentTheme().brightness(), Brightness::Light);
        // Confirms that the write really failed; otherwise the test would pass without covering
        // the unwritable store.
        QVERIFY(!preferences.value(ThemeModeNotifier::kPreferenceKey));
        page.child("darkMode")->click();
        QTRY_COMPARE(currentTheme().brightness(), Brightness::Dark);
    }

    // A screen reader's toggle sets the switch without a click; the mode follows it all the
    // same.
    void screenReaderWorksTheThemeSwitch()
    {
        MemoryPreferencesStore preferences;
        auto app = offlineApp(preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        // Works without a running screen reader or a visible window. The interface belongs to Qt's
        // accessibility cache, so the test does not delete it.
        QAccessibleInterface* toggle =
            QAccessible::queryAccessibleInterface(page.child("darkMode"));
        QVERIFY(toggle && toggle->actionInterface());
        QCOMPARE(toggle->text(QAccessible::Name), QStringLiteral("Dark mode"));
        QVERIFY(toggle->state().checked);
        // Goes through the accessible action and not click(), so a page that listened just for
        // clicks would leave the mode at Dark here.
        toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(app->state->themeMode().mode(), ThemeMode::Light);
        // state() returns a fresh snapshot on each call, so it is asked again after every action
        // instead of being kept.
        QVERIFY(!toggle->state().checked);
        toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(app->state->themeMode().mode(), ThemeMode::Dark);
        QVERIFY(toggle->state().checked);
    }

    void fixedTexts()
    {
        auto app = offlineApp(m_preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        auto* version = page.screen->findChild<QLabel*>(QStringLiteral("version"));
#ifdef Q_OS_MACOS
        QCOMPARE(version->text(), QStringLiteral("Torvane AI for Mac — v1.1.0"));
#else
        QCOMPARE(version->text(), QStringLiteral("Torvane AI for Linux — v1.1.0"));
#endif
        QCOMPARE(page.child("webSite")->text(), QStringLiteral("torvane.example"));
        QCOMPARE(page.child("checkForUpdates")->text(), QStringLiteral("Check for updates"));
        QCOMPARE(page.child("signOut")->text(), QStringLiteral("Sign out"));
        // Signed out: no profile, so no e-mail.
        QCOMPARE(page.screen->shownEmail(), QStringLiteral("—"));
    }

    void sizesAreWrittenInDecimalUnits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 bytes");
        QTest::newRow("bytes") << qint64(812) << QStringLiteral("812 bytes");
        // Units step by 1000: 812'000 / 1000 gives 812.0 kB, where steps of 1024 would give 793.0.
        // Plain bytes have no decimals.
        QTest::newRow("kilobytes") << qint64(812'000) << QStringLiteral("812.0 kB");
        QTest::newRow("megabytes") << qint64(12'400'000) << QStringLiteral("12.4 MB");
    }
    void sizesAreWrittenInDecimalUnits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(OfflineStorageRow::formatSize(bytes), shown);
    }

    // The Storage section counts the kept guides and the photo cache, and clears both.
    void offlineStorageIsShownAndCleared()
    {
        auto app = offlineApp(m_preferences);
        ScriptedUpdates updates;
        // Declared before the guide store and the photo cache, so the directory is removed after
        // both have let go of their files.
        QTemporaryDir dir;
        OfflineGuideStore guides(dir.filePath(QStringLiteral("guides")));
        Guide guide;
        // Source and id together are the key under which the guide is looked up again after
        // clearing.
        guide.source = QStringLiteral("verified");
        guide.id = 3;
        guide.title = QStringLiteral("Pixel 8");
        guide.content.steps = {
            {.text = QStringLiteral("Heat the edges"), .tools = {}, .images = {}}};
        QVERIFY(guides.saveGuide(guide));
        // A manager of its own, because the ImageCache installs a disk cache on it; the shared
        // m_network stays without one.
        QNetworkAccessManager photoNetwork;
        ImageCache photos(&photoNetwork, dir.filePath(QStringLiteral("images")));
        // A photo on disk, as a finished download leaves it.
        const QUrl photo(QStringLiteral("http://photos.example/1.png"));
        QNetworkCacheMetaData meta;
        meta.setUrl(photo);
        // A cache entry not marked for saving to disk is refused: prepare() then returns null,
        // which the QVERIFY below would catch.
        meta.setSaveToDisk(true);
        meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200}});
        QIODevice* file = photoNetwork.cache()->prepare(meta);
        QVERIFY(file);
        file->write(QByteArray(20'000, 'x'));
        // The device belongs to the cache. insert() hands it back and makes the entry visible, so
        // file must not be used after this line.
        photoNetwork.cache()->insert(file);
        QVERIFY(photos.isOnDisk(photo));

        Navigator navigator;
        navigator.setFirstPage(new QWidget);
        // Built by hand because the stores are needed. The coach is null, as nothing here depends
        // on the coach line.
        auto* screen = new SettingsScreen({.gate = app->state->gate(),
                                           .themeMode = app->state->themeMode(),
                                           .updates = updates,
                                           .navigator = navigator,
                                           .webSite = kWebSite,
                                           .version = QStringLiteral("1.1.0"),
                                           .coach = nullptr,
                                           .keptGuides = &guides,
                                           .photos = &photos});
        navigator.push(screen);
        navigator.resize(900, 720);
        navigator.show();
        auto* row = screen->findChild<OfflineStorageRow*>(QStringLiteral("offlineStorage"));
        QVERIFY(row);
        QCOMPARE(row->shownBytes(), guides.bytesUsed() + photos.diskBytes());
        // The photo body alone is 20'000 bytes, and the guide and the cache's own metadata come on
        // top, so the total has to be larger.
        QVERIFY(row->shownBytes() > 20'000);
        QCOMPARE(row->shownSize(), OfflineStorageRow::formatSize(row->shownBytes()) +
                                       QStringLiteral(" on this computer"));
        auto* clear = screen->findChild<QPushButton*>(QStringLiteral("clearOffline"));
        QVERIFY(clear->isEnabled());
        clear->click();
        // Read directly after the click with no waiting, so clearing both stores and recounting
        // must finish inside the click handler.
        QCOMPARE(row->shownBytes(), 0);
        QCOMPARE(row->shownSize(), QStringLiteral("0 bytes on this computer"));
        QVERIFY(!clear->isEnabled());
        QVERIFY(!photos.isOnDisk(photo));
        QVERIFY(!guides.guide(QStringLiteral("verified"), 3));
        QCOMPARE(noticeText(&navigator), OfflineStorageRow::kCleared);
        // Kept again from the next opening on.
        QVERIFY(guides.saveGuide(guide));
        row->refresh();
        QVERIFY(row->shownBytes() > 0);
    }

    void webSiteOpensInTheBrowser()
    {
        auto app = offlineApp(m_preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        UrlSink sink;
        // Diverts https links to the sink so that no real browser starts. It is removed straight
        // after the click, because the sink is a local object and must not stay registered.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
        page.child("webSite")->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // Comparing the whole list checks both that the page opened one address and that it kept
        // the full path, /desktop included.
        QCOMPARE(sink.opened, QList<QUrl>{kWebSite});
    }

    // "Checking…" at once; then the outcome, which only an idle controller turns into the
    // up-to-date notice.
    void checkReportsItsOutcome_data()
    {
        QTest::addColumn<UpdatePhase>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("finalNotice");
        QTest::addColumn<bool>("answered");

        const QString checking = SettingsScreen::kChecking;
        const QString latest = QStringLiteral("You're on the latest version of Torvane AI.");
        QTest::newRow("no update, at once")
            << UpdatePhase::Idle << QString() << 0 << latest << true;
        QTest::newRow("no update, later") << UpdatePhase::Idle << QString() << 50 << latest << true;
        // The phase is Idle as in the rows above; only lastCheckAnswered() being false turns the
        // notice into a failure.
        QTest::newRow("no answer is not up to date")
            << UpdatePhase::Idle << QString() << 0 << SettingsScreen::kCheckFailed << false;
        // The expected last notice is still "checking": for an update the page adds no text of its
        // own.
        QTest::newRow("optional update: the gate takes over")
            << UpdatePhase::Optional << QString() << 0 << checking << true;
        QTest::newRow("mandatory update: the gate takes over")
            << UpdatePhase::Mandatory << QString() << 0 << checking << true;
        QTest::newRow("a failed update says why")
            << UpdatePhase::Error << UpdateController::kDownloadFailed << 0
            << UpdateController::kDownloadFailed << true;
    }
    void checkReportsItsOutcome()
    {
        QFETCH(UpdatePhase, outcome);
        QFETCH(QString, message);
        QFETCH(int, delayMs);
        QFETCH(QString, finalNotice);
        QFETCH(bool, answered);
        auto app = offlineApp(m_preferences);
        ScriptedUpdates updates;
        updates.outcome = outcome;
        updates.answered = answered;
        updates.message = message;
        updates.delayMs = delayMs;
        Page page(*app->state, updates);
        page.navigator.show();
        page.child("checkForUpdates")->click();
        QCOMPARE(updates.checks, 1);
        // With no delay the check ends inside the click, so the checking text may already have
        // been replaced. The 50 ms row is the one where it can be seen.
        if (delayMs > 0)
            QCOMPARE(noticeText(&page.navigator), SettingsScreen::kChecking);
        QTRY_COMPARE(noticeText(&page.navigator), finalNotice);
        // Rows that expect the checking text pass the line above at once. Waiting past the delay,
        // 70 ms for a 50 ms check, gives a wrong late notice time to appear before the second
        // comparison.
        QTest::qWait(delayMs + 20);
        QCOMPARE(noticeText(&page.navigator), finalNotice);
    }

    // The page closed while the check runs: the check's end changes nothing.
    void checkEndingAfterThePageIsGone()
    {
        auto app = offlineApp(m_preferences);
        ScriptedUpdates updates;
        updates.delayMs = 50;
        Page page(*app->state, updates);
        page.navigator.show();
        page.child("checkForUpdates")->click();
        // The check is suspended in its 50 ms wait at this point, so the page goes away with the
        // check still running.
        QVERIFY(page.navigator.pop());
        // Polled because the page may be deleted later than the pop itself.
        QTRY_VERIFY(!page.screen);
        // Twice the check's delay, so it has ended while updates and the navigator are still
        // alive.
        QTest::qWait(100);
        QCOMPARE(updates.phase(), UpdatePhase::Idle);
        // The notice belongs to the window and outlives the page. Had the ended check still
        // reported, this would now be the up-to-date text.
        QCOMPARE(noticeText(&page.navigator), SettingsScreen::kChecking);
    }

    void keyboard_data()
    {
        QTest::addColumn<QString>("focus"); // empty: the page itself
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("togglesTheme");
        QTest::addColumn<int>("checks");

        // The Esc rows put the focus on the page, a button and the switch in turn, since a focused
        // child receives the key before the page does.
        QTest::newRow("Esc on the page") << QString() << int(Qt::Key_Escape) << true << false << 0;
        QTest::newRow("Esc on the sign-out button")
            << QStringLiteral("signOut") << int(Qt::Key_Escape) << true << false << 0;
        QTest::newRow("Esc on the switch")
            << QStringLiteral("darkMode") << int(Qt::Key_Escape) << true << false << 0;
        QTest::newRow("Enter on the back arrow")
            << QStringLiteral("back") << int(Qt::Key_Return) << true << false << 0;
        QTest::newRow("Enter on the switch")
            << QStringLiteral("darkMode") << int(Qt::Key_Return) << false << true << 0;
        QTest::newRow("Space on the switch")
            << QStringLiteral("darkMode") << int(Qt::Key_Space) << false << true << 0;
        QTest::newRow("keypad Enter on the check")
            << QStringLiteral("checkForUpdates") << int(Qt::Key_Enter) << false << false << 1;
        QTest::newRow("a letter does nothing")
            << QStringLiteral("checkForUpdates") << int(Qt::Key_A) << false << false << 0;
    }
    void keyboard()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, closes);
        QFETCH(bool, togglesTheme);
        QFETCH(int, checks);
        // A new store for each row, so every row starts in dark mode and a toggled theme always
        // shows as Light.
        MemoryPreferencesStore preferences;
        auto app = offlineApp(preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        page.navigator.show();
        // Focus is given only in an active window, and the page takes it on opening. Waiting for
        // both keeps the page from taking the focus back after the test has moved it.
        QVERIFY(QTest::qWaitForWindowActive(&page.navigator));
        QTRY_VERIFY(page.screen->hasFocus());
        QWidget* target =
            focus.isEmpty() ? page.screen.data() : page.screen->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus(Qt::TabFocusReason);
        // Makes sure the target really accepted the focus, so a failure further down is about the
        // key and not about where it went.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(page.open(), !closes);
        QCOMPARE(app->state->themeMode().mode(), togglesTheme ? ThemeMode::Light : ThemeMode::Dark);
        QCOMPARE(updates.checks, checks);
    }

    // "Read steps aloud" is stored for the teardown page; a store that cannot be written
    // leaves the switch as the setting still is. The page says where audio goes.
    void readStepsAloudIsStored()
    {
        MemoryPreferencesStore preferences;
        auto app = offlineApp(preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        auto* toggle = page.child<ToggleSwitch>("readStepsAloud");
        QVERIFY(toggle);
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Read steps aloud"));
        QVERIFY(!toggle->isChecked());
        toggle->click();
        QVERIFY(toggle->isChecked());
        // The stored text is "on", and the same key and reader are used by the hands-free code, so
        // both sides are checked against one value.
        QCOMPARE(preferences.value(HandsFreeController::kReadAloudKey), QStringLiteral("on"));
        QVERIFY(HandsFreeController::readAloudSetting(preferences));

        // The click tries to turn reading off. The write fails and the switch goes back to on,
        // unlike the theme switch, which keeps its new mode without a write.
        preferences.failWrites = true;
        toggle->click();
        QVERIFY(toggle->isChecked());
        QVERIFY(HandsFreeController::readAloudSetting(preferences));
        QCOMPARE(page.child<QLabel>("voicePrivacy")->text(),
                 QStringLiteral("Speech is recognised and spoken on this computer. Audio never "
                                "leaves it and is never stored."));
    }

    void tabFollowsTheReadingOrder()
    {
        auto app = offlineApp(m_preferences);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        page.navigator.show();
        QVERIFY(QTest::qWaitForWindowActive(&page.navigator));
        QTRY_VERIFY(page.screen->hasFocus());
        // There is no storage button in the list because Page passes no guide store or photo
        // cache. A new control on the page that takes Tab has to be added here in its place.
        const QStringList order = {QStringLiteral("back"),
                                   QStringLiteral("darkMode"),
                                   QStringLiteral("readStepsAloud"),
                                   QStringLiteral("webSite"),
                                   QStringLiteral("checkForUpdates"),
                                   QStringLiteral("signOut")};
        for (const QString& name : order) {
            // Sent to whatever holds the focus now, beginning with the page itself, so each step
            // continues from the one before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
    }

    // From the title bar's settings button to the sign-in screen: the e-mail shown, sign
    // out, and the page is gone with the gate's sign-in screen under the title bar.
    void signOutReturnsToTheGate()
    {
        requireServer();
        QString email;
        auto app = signedInApp(&email);
        GateController& gate = app->state->gate();
        TorvaneApp root(*app->state);
        root.resize(1100, 760);
        root.show();
        // Ready is reached through calls to the real server, hence the long limit. The title bar's
        // account buttons are checked after it.
        QTRY_COMPARE_WITH_TIMEOUT(gate.state().gate, Gate::Ready, 15000);
        QVERIFY(root.titleBar().showsAccountButtons());
        auto* open = root.titleBar().findChild<QAbstractButton*>(QStringLiteral("settings"));
        open->click();
        open->click(); // a second press does not stack another page
        QCOMPARE(root.navigator().depth(), 2);
        auto* settings = qobject_cast<SettingsScreen*>(root.navigator().currentPage());
        QVERIFY(settings);
        QCOMPARE(settings->shownEmail(), email);

        // Signing out destroys the page, so the plain settings pointer is not used after the
        // click; this one tells when the page is gone.
        QPointer<SettingsScreen> page(settings);
        settings->findChild<QAbstractButton*>(QStringLiteral("signOut"))->click();
        // The page closes after the server has answered the sign-out call, so the depth is polled
        // and not read at once.
        QTRY_COMPARE_WITH_TIMEOUT(root.navigator().depth(), 1, 15000);
        QTRY_VERIFY(!page);
        QCOMPARE(gate.state().gate, Gate::SignedOut);
        // The shell sits in the first page, which was beneath the settings page and is current
        // again now.
        auto* shell = root.navigator().currentPage()->findChild<AppShell*>();
        QVERIFY(shell);
        QTRY_COMPARE(shell->shownStage(), Gate::SignedOut);
        QVERIFY(qobject_cast<AuthScreen*>(shell->currentScreen()));
        QVERIFY(!root.titleBar().showsAccountButtons());
    }

    // The server gone: the sign-out call fails, the page stays and says nothing, and the
    // gate still reaches the sign-in stage beneath it.
    void signOutFailureKeepsThePage()
    {
        requireServer();
        auto app = signedInApp();
        GateController& gate = app->state->gate();
        // Signing out has to start from a completed sign-in; otherwise SignedOut below could be a
        // stage the gate had not yet left.
        QTRY_COMPARE_WITH_TIMEOUT(gate.state().gate, Gate::Ready, 15000);
        ScriptedUpdates updates;
        Page page(*app->state, updates);
        page.navigator.show();
        // The server stops first and the kept connections are dropped after it, so the sign-out
        // call must open a new connection and fails.
        m_server.stop();
        m_network.clearConnectionCache();
        page.child("signOut")->click();
        QTRY_COMPARE_WITH_TIMEOUT(gate.state().gate, Gate::SignedOut, 15000);
        // The gate can change before the page has dealt with the failed call, so this leaves time
        // for a wrong close or notice to happen.
        QTest::qWait(200);
        QVERIFY(page.open());
        QCOMPARE(noticeText(&page.navigator), QString());
        QCOMPARE(page.screen->shownEmail(), QStringLiteral("—"));
        // Brings the server back for any test that runs after this one, and records whether that
        // worked.
        m_serverUp = m_server.restart();
    }
};

// UrlSink and SettingsTest declare Q_OBJECT in a .cpp, so the moc output is included below;
// without it their meta-objects would be missing at link time.
TORV_TEST_CLASS(SettingsTest);
#include "settings_test.moc"
