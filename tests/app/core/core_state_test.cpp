// Preferences store, theme mode holder, state container, the window size rule, where a
// development build finds its local server, and the hand-off of work between threads.
#include "core/prefs/preferences_store.h"
#include "core/threads/thread_handoff.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "features/settings/theme_mode_notifier.h"
#include "main/local_server.h"
#include "main/window_size.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "state/app_state.h"
#include "state/holder_slots.h"
#include "test_classes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <stdexcept>
#include <vector>

using namespace torv;

// Runs the app's preference stores, state holders, startup helpers and thread hand-off as Qt Test
// slots. Slots ending in _data fill a table, and the slot of the same name runs once per row and
// pulls its columns with QFETCH. Persistence tests write through one object, let it go out of
// scope, then read through a new one on the same file or store, so a value held only in memory
// cannot pass. MemoryPreferencesStore takes the file's place where writes are counted or made to
// fail. The metatype declaration lets an optional text be a table column.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestCoreState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- preferences store ---
    void missingFileReadsEmpty()
    {
        // The folder is fresh, so neither "nested" nor the file exists. The expected result is
        // nullopt, which callers can tell apart from a stored text.
        QTemporaryDir dir;
        SettingsPreferencesStore store(dir.filePath(QStringLiteral("nested/preferences.ini")));
        QCOMPARE(store.value(QStringLiteral("theme")), std::nullopt);
    }

    void valuesSurviveARestart()
    {
        QTemporaryDir dir;
        // Both stores use this path. The inner block destroys the first before the second opens,
        // so the checks below can only be met from the disk.
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            SettingsPreferencesStore store(path);
            QVERIFY(store.setValue(QStringLiteral("theme"), QStringLiteral("light")));
            // The value is full of characters that mean something in an INI file (=, ;, brackets,
            // quotes), so it comes back whole only if they are escaped on writing and unescaped on
            // reading.
            QVERIFY(store.setValue(QStringLiteral("invoice_studio_draft_v1"),
                                   QStringLiteral("{\"a\": \"=;[x]\"}")));
            // Written and then removed before the restart: the last check shows that the removal
            // reached the file too, not just the store's memory.
            QVERIFY(store.setValue(QStringLiteral("gone"), QStringLiteral("x")));
            QVERIFY(store.remove(QStringLiteral("gone")));
        }
        SettingsPreferencesStore again(path);
        QCOMPARE(again.value(QStringLiteral("theme")), QStringLiteral("light"));
        QCOMPARE(again.value(QStringLiteral("invoice_studio_draft_v1")),
                 QStringLiteral("{\"a\": \"=;[x]\"}"));
        QCOMPARE(again.value(QStringLiteral("gone")), std::nullopt);
    }

    void corruptFileReadsEmptyAndIsReplacedOnWrite_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The length is passed because the data starts with a zero byte. Without it QByteArray
        // would stop there and the row would test an empty file.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[\x01\x02=\n\x80", 11);
        // The section header is never closed, but the line after it looks valid. The test still
        // expects no theme, so a half-parsed file must not yield values.
        QTest::newRow("broken section") << QByteArray("[General\ntheme=light\n");
    }

    void corruptFileReadsEmptyAndIsReplacedOnWrite()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes, so the store finds the bad content on disk when it
        // opens the path.
        file.close();
        {
            SettingsPreferencesStore store(path);
            QCOMPARE(store.value(QStringLiteral("theme")), std::nullopt);
            // Bad content must not block writing: this has to succeed, and the store opened after
            // the block must read "dark" from the replaced file.
            QVERIFY(store.setValue(QStringLiteral("theme"), QStringLiteral("dark")));
        }
        SettingsPreferencesStore again(path);
        QCOMPARE(again.value(QStringLiteral("theme")), QStringLiteral("dark"));
    }

    void failedWriteIsReported()
    {
        // A plain file where the folder should be: no one, not even root, can write there.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Nothing is checked at construction; the unusable path has to show up in the results of
        // the writes that follow.
        SettingsPreferencesStore store(dir.filePath(QStringLiteral("blocker/preferences.ini")));
        QVERIFY(!store.setValue(QStringLiteral("theme"), QStringLiteral("light")));
        // The key was never stored, yet remove must still report failure: it tells whether the
        // change reached the disk, not whether there was something to delete.
        QVERIFY(!store.remove(QStringLiteral("theme")));
    }

    // --- theme mode ---
    void themeModeFromPreference_data()
    {
        // The optional separates "no value stored" from "a stored text that is empty", which a
        // plain QString column would blur.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<ThemeMode>("expected");
        QTest::newRow("first launch") << std::optional<QString>() << ThemeMode::Dark;
        QTest::newRow("light") << std::optional<QString>(QStringLiteral("light"))
                               << ThemeMode::Light;
        QTest::newRow("dark") << std::optional<QString>(QStringLiteral("dark")) << ThemeMode::Dark;
        // Matching is exact. This row and the padded one differ from "light" only by case or one
        // space, and both fall back to Dark, as does unknown text.
        QTest::newRow("upper-case LIGHT")
            << std::optional<QString>(QStringLiteral("LIGHT")) << ThemeMode::Dark;
        QTest::newRow("padded light")
            << std::optional<QString>(QStringLiteral(" light")) << ThemeMode::Dark;
        // An optional that holds a QString, unlike the first launch row: here the key does get
        // inserted into the store.
        QTest::newRow("empty") << std::optional<QString>(QString()) << ThemeMode::Dark;
        QTest::newRow("other text")
            << std::optional<QString>(QStringLiteral("system")) << ThemeMode::Dark;
    }

    void themeModeFromPreference()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(ThemeMode, expected);
        MemoryPreferencesStore prefs;
        // Insert only when the row has a value, so that the first launch row really runs with the
        // key absent.
        if (stored)
            prefs.values.insert(QStringLiteral("theme"), *stored);
        ThemeModeNotifier notifier(prefs);
        QCOMPARE(notifier.mode(), expected);
        QCOMPARE(prefs.writeCount, 0); // reading never writes
    }

    void toggleSwitchesAtOnceAndStores()
    {
        // An empty store starts in Dark, so the first toggle goes to Light and the second back. No
        // event loop runs between a toggle and its checks, so mode, signal and stored text must
        // all change inside toggle().
        MemoryPreferencesStore prefs;
        ThemeModeNotifier notifier(prefs);
        QSignalSpy changed(&notifier, &ThemeModeNotifier::changed);
        QVERIFY(notifier.toggle());
        QCOMPARE(notifier.mode(), ThemeMode::Light);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(prefs.values.value(QStringLiteral("theme")), QStringLiteral("light"));
        QVERIFY(notifier.toggle());
        QCOMPARE(notifier.mode(), ThemeMode::Dark);
        QCOMPARE(prefs.values.value(QStringLiteral("theme")), QStringLiteral("dark"));
    }

    void failedWriteKeepsTheSwitchForThisRun()
    {
        MemoryPreferencesStore prefs;
        // With writes failing, toggle() returns false but still changes the mode and emits once:
        // the result speaks of the storing, not of the switch.
        prefs.failWrites = true;
        ThemeModeNotifier notifier(prefs);
        QSignalSpy changed(&notifier, &ThemeModeNotifier::changed);
        QVERIFY(!notifier.toggle());
        QCOMPARE(notifier.mode(), ThemeMode::Light);
        QCOMPARE(changed.count(), 1);
        // A second notifier on the same store plays the next start. It reads Dark because the
        // failed write left nothing behind.
        ThemeModeNotifier nextRun(prefs);
        QCOMPARE(nextRun.mode(), ThemeMode::Dark);
    }

    void restartKeepsLight()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            SettingsPreferencesStore prefs(path);
            // Declared after the store it was given, so it is destroyed first when the block ends.
            // Keep this order.
            ThemeModeNotifier notifier(prefs);
            QCOMPARE(notifier.mode(), ThemeMode::Dark);
            QVERIFY(notifier.toggle());
        }
        SettingsPreferencesStore prefs(path);
        ThemeModeNotifier restarted(prefs);
        QCOMPARE(restarted.mode(), ThemeMode::Light);
    }

    // --- state container ---
    void containerCreatesEachHolderOnceOnFirstUse()
    {
        MemoryPreferencesStore prefs;
        // Stored before the container exists, so the first use of the holder has to read Light
        // instead of the Dark default.
        prefs.values.insert(QStringLiteral("theme"), QStringLiteral("light"));
        // Declared before the client, which receives a pointer to it, so it is destroyed after the
        // client.
        QNetworkAccessManager network;
        BackendClient client(BackendSettings{}, std::make_unique<MemoryAuthSessionStore>(),
                             &network);
        AppState state(AppEnvironment{prefs, client});
        ThemeModeNotifier& first = state.themeMode();
        QCOMPARE(first.mode(), ThemeMode::Light);
        first.toggle();
        // The address check is what proves a single holder. After the toggle the store says
        // "dark", so a second, freshly made notifier would pass the mode check below as well.
        QCOMPARE(&state.themeMode(), &first);
        QCOMPARE(state.themeMode().mode(), ThemeMode::Dark);
        // The cast gives both sides the same pointer type, which QCOMPARE needs: the container
        // returns the base class, while prefs is the derived one.
        QCOMPARE(&state.preferences(), static_cast<PreferencesStore*>(&prefs));
        QCOMPARE(&state.backend(), &client);
    }

    void invoiceHoldersAreCreatedOnceAndShared()
    {
        MemoryPreferencesStore prefs;
        QNetworkAccessManager network;
        BackendClient client(BackendSettings{}, std::make_unique<MemoryAuthSessionStore>(),
                             &network);
        AppState state(AppEnvironment{prefs, client});
        // The draft is asked for before settings and storage, so the container cannot count on a
        // caller having created those first.
        InvoiceDraftController& draft = state.invoiceDraft();
        QCOMPARE(&state.invoiceDraft(), &draft);
        // Two calls, two addresses: they are equal only if the second call returns the object the
        // first one made.
        QCOMPARE(&state.invoiceSettings(), &state.invoiceSettings());
        QCOMPARE(&state.invoiceStorage(), &state.invoiceStorage());
        QVERIFY(state.invoiceSettings().isLoaded());
        // The draft shows the shared settings' next number without taking it.
        QCOMPARE(state.invoiceSettings().settings().nextSequence, 1);
        // Sequence 1 is shown padded to four digits, so the number ends in "-0001". The sequence
        // still being 1 above shows that displaying it used nothing up.
        QVERIFY(draft.invoice().invoiceNumber.endsWith(QStringLiteral("-0001")));
    }

    void closingTheAppKeepsTheLastInvoiceEdit()
    {
        MemoryPreferencesStore prefs;
        QNetworkAccessManager network;
        BackendClient client(BackendSettings{}, std::make_unique<MemoryAuthSessionStore>(),
                             &network);
        {
            AppState state(AppEnvironment{prefs, client});
            state.invoiceDraft().setCustomerName(QStringLiteral("Last keystroke"));
            // Guards the test itself: if the edit were stored at once, the block would end with
            // nothing left to save and the test would prove nothing.
            QVERIFY(state.invoiceDraft().isSavePending());
        } // the container goes away before the save timer fires
        // prefs outlives both containers and is all they share besides the client, so the name can
        // reach this one only if the first saved it while being destroyed.
        AppState next(AppEnvironment{prefs, client});
        QCOMPARE(next.invoiceDraft().invoice().customer.name, QStringLiteral("Last keystroke"));
    }

    void appLongHolderIsMadeOnce()
    {
        // A shared_ptr slot owns what it holds, so the value lives as long as the slot and the
        // returned reference stays valid meanwhile.
        std::shared_ptr<int> slot;
        int made = 0;
        auto make = [&made] {
            ++made;
            return std::make_shared<int>(7);
        };
        int& first = holders::whileAppRuns(slot, make);
        QCOMPARE(&holders::whileAppRuns(slot, make), &first);
        QCOMPARE(made, 1);
    }

    void watchedHolderIsDroppedWhenNobodyWatches()
    {
        // A weak_ptr slot owns nothing: the value lives only while some caller keeps the
        // shared_ptr it was handed.
        std::weak_ptr<QString> slot;
        int made = 0;
        // Each value carries the number of its making, "1" then "2", so the text alone tells
        // whether a value was reused or made again.
        auto make = [&made] { return std::make_shared<QString>(QString::number(++made)); };
        std::shared_ptr<QString> home = holders::whileWatched(slot, make);
        std::shared_ptr<QString> second = holders::whileWatched(slot, make);
        QCOMPARE(home.get(), second.get()); // one value while watched
        home.reset();
        QCOMPARE(*holders::whileWatched(slot, make),
                 QStringLiteral("1")); // still watched by `second`
        second.reset();
        QVERIFY(slot.expired()); // nobody watches: dropped
        // The returned temporary is the only owner here. It lasts until the end of the full
        // expression, long enough for the comparison to read the text.
        QCOMPARE(*holders::whileWatched(slot, make), QStringLiteral("2")); // computed afresh
        QCOMPARE(made, 2);
    }

    // --- initial window size ---
    // --- thread hand-off ---
    void workGoesToThePoolAndBackToTheMainThreadInOrder()
    {
        QThreadPool pool;
        QThread* const mainThread = QThread::currentThread();
        QList<int> arrived; // touched on the main thread only
        runOnPool(pool, [&arrived, mainThread] {
            // Evaluated inside the task, then carried along in the capture, since the main thread
            // could not find out later where the task had run.
            const bool onPool = QThread::currentThread() != mainThread;
            for (int i = 0; i < 5; ++i) {
                // Built here, read there: the data a task carries crosses with it.
                std::vector<int> payload(1000, i);
                // The vector is moved into the closure while still on the pool thread, so the
                // receiving side reads the very buffer that was filled here.
                runOnMainThread([&arrived, mainThread, onPool, i, payload = std::move(payload)] {
                    const bool onMain = QThread::currentThread() == mainThread;
                    // A wrong thread at either end or a damaged payload appends -1, which makes
                    // the list comparison fail without checking inside the callback.
                    arrived.append(onPool && onMain && payload.back() == i ? i : -1);
                });
            }
        });
        // QTRY_COMPARE keeps processing events while it waits, so work handed to this thread gets
        // a chance to run. A blocking wait would hold it up.
        QTRY_COMPARE(arrived, (QList<int>{0, 1, 2, 3, 4}));
        // The last item can arrive while the task is still returning, so wait for it before the
        // locals it refers to go away.
        pool.waitForDone();
    }

    void initialWindowSize_data()
    {
        QTest::addColumn<int>("kind"); // 0: answer, 1: no answer, 2: throws
        QTest::addColumn<QSizeF>("full");
        QTest::addColumn<QSizeF>("visible"); // empty: none reported
        QTest::addColumn<QSizeF>("expected");
        // The expected sizes fit 96% of the width and 94% of the height, capped at 1280 x 800.
        // Here 1440 * 0.96 = 1382.4 and 875 * 0.94 = 822.5 both exceed the cap.
        QTest::newRow("large display")
            << 0 << QSizeF(1440, 900) << QSizeF(1440, 875) << QSizeF(1280, 800);
        QTest::newRow("1280 x 775 visible")
            << 0 << QSizeF(1280, 800) << QSizeF(1280, 775) << QSizeF(1228.8, 728.5);
        // Full height 775 is used when no visible size is reported: 775 * 0.94 = 728.5, the same
        // result as in the row above.
        QTest::newRow("no visible size: full size")
            << 0 << QSizeF(1280, 775) << QSizeF() << QSizeF(1228.8, 728.5);
        // 1000 * 0.96 = 960 and 600 * 0.94 = 564. The result is not raised to any minimum, which
        // would push the window off a small display.
        QTest::newRow("small display stays below the minimum")
            << 0 << QSizeF(1000, 600) << QSizeF(1000, 600) << QSizeF(960, 564);
        QTest::newRow("query answers nothing") << 1 << QSizeF() << QSizeF() << QSizeF(1280, 800);
        QTest::newRow("query throws") << 2 << QSizeF() << QSizeF() << QSizeF(1280, 800);
        // The query does answer, but with an invalid size. That must lead to the same 1280 x 800
        // as no answer, not to a negative or empty window.
        QTest::newRow("display of no size") << 0 << QSizeF() << QSizeF() << QSizeF(1280, 800);
    }

    void initialWindowSize()
    {
        QFETCH(int, kind);
        QFETCH(QSizeF, full);
        QFETCH(QSizeF, visible);
        QFETCH(QSizeF, expected);
        // Captures by reference, which holds because the query is used only within this slot,
        // while the fetched values are alive.
        const DisplayQuery query = [&]() -> std::optional<DisplayGeometry> {
            if (kind == 2)
                throw std::runtime_error("display query failed");
            if (kind == 1)
                return std::nullopt;
            DisplayGeometry g;
            g.full = full;
            // A default QSizeF is -1 x -1 and counts as empty, so rows without a visible size
            // leave the optional unset.
            if (!visible.isEmpty())
                g.visible = visible;
            return g;
        };
        // The qualifier is needed: inside this class the bare name finds the test slot, which
        // takes no arguments. An exception from the query must be caught in there, or the slot
        // fails.
        const QSizeF size = torv::initialWindowSize(query);
        // Compared with a tolerance because products such as 1280 * 0.96 are not exact in binary.
        // On failure the message shows the size that came out.
        QVERIFY2(qAbs(size.width() - expected.width()) < 1e-9 &&
                     qAbs(size.height() - expected.height()) < 1e-9,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // --- the local server a development build talks to ---
    void localServerFromItsInfoFile_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<bool>("found");
        const QByteArray url = "\"url\": \"http://127.0.0.1:40123\"";
        const QByteArray key = "\"anon_key\": \"k.e.y\"";
        // The extra "port" field must be ignored; only the address and the key decide the result.
        QTest::newRow("url and key") << "{" + url + ", " + key + ", \"port\": 40123}" << true;
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("no key") << "{" + url + "}" << false;
        QTest::newRow("empty key") << "{" + url + ", \"anon_key\": \"\"}" << false;
        QTest::newRow("no url") << "{" + key + "}" << false;
        // A bare path parses as a valid relative URL, so validity alone is not enough: the host
        // has to be checked.
        QTest::newRow("no host") << "{\"url\": \"/rest/v1\", " + key + "}" << false;
        QTest::newRow("not http") << "{\"url\": \"file:///tmp/x\", " + key + "}" << false;
        QTest::newRow("not JSON") << QByteArray("url=http://127.0.0.1") << false;
        // The address is complete here, but the document is cut off. It must be refused as a
        // whole, not used as far as it goes.
        QTest::newRow("cut short") << "{" + url + ", \"anon" << false;
    }

    void localServerFromItsInfoFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, found);
        QTemporaryDir dir;
        if (!file.isEmpty()) {
            // Scoped to this block so that its destructor closes and flushes the file before
            // readLocalServer opens it.
            QFile info(dir.filePath(QStringLiteral("server.json")));
            QVERIFY(info.open(QIODevice::WriteOnly));
            info.write(file);
        }
        const std::optional<LocalServer> server = readLocalServer(dir.path());
        QCOMPARE(server.has_value(), found);
        // The comparison above returns from the slot on a mismatch, so reaching this with found
        // set means the optional holds a value.
        if (found) {
            QCOMPARE(server->url, QUrl(QStringLiteral("http://127.0.0.1:40123")));
            QCOMPARE(server->anonKey, QStringLiteral("k.e.y"));
        }
    }

    void localServerDirIsChosenOrBesideTheProgram()
    {
        qputenv("TORV_LOCAL_SERVER_DIR", "/tmp/chosen-server");
        QCOMPARE(localServerDataDir(), QStringLiteral("/tmp/chosen-server"));
        // The environment belongs to the whole process, so clearing the variable both sets up the
        // default case and keeps the chosen folder out of later tests.
        qunsetenv("TORV_LOCAL_SERVER_DIR");
        // cleanPath resolves ".." in the text alone, so the folder need not exist: a program in
        // /opt/app/bin gives /opt/app/local-backend.
        QCOMPARE(localServerDataDir(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../local-backend"));
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included here, after
// the class definition.
TORV_TEST_CLASS(TestCoreState);
#include "core_state_test.moc"
