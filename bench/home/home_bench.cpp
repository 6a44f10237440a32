// Keystroke → results painted, sign-in → home's first frame, and idle memory on home, with
// the real local server and its sample library. Prints medians in milliseconds and the
// resident set in MB.
#include "../../tests/app/data/local_backend.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/theme_runtime.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/home/home_screen.h"
#include "features/home/home_search.h"
#include "features/invoice/state/debounce_timer.h"
#include "features/shell/app_shell.h"
#include "main/navigator.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/backend/session_store.h"
#include "state/app_state.h"
#include "state/gate_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <memory>

using namespace torv;

namespace {

// Notes the moment `watched` next paints.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 25;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs"));
        at >= 0 && at + 1 < args.size())
        runs = args.at(at + 1).toInt();
    loadAppFonts();
    ThemeRuntime::instance().apply(TorvTheme::dark());
    QTextStream out(stdout);

    LocalBackend server;
    if (!server.start()) {
        out << "the local server did not start\n";
        return 1;
    }
    QNetworkAccessManager network;
    MemoryPreferencesStore preferences;
    BackendSettings settings;
    settings.url = server.url();
    settings.anonKey = server.anonKey();
    BackendClient client(settings, std::make_unique<MemorySessionStore>(), &network);
    blockingWait(client.initialize());
    client.auth().setAutoRefreshEnabled(false);
    const QString email = QStringLiteral("bench@example.org");
    const QString password = QStringLiteral("correct horse 8");
    blockingWait(client.auth().signUp(email, password));
    blockingWait(client.auth().signOut());
    AppState state(AppEnvironment{preferences, client});

    // Sign-in → home's first painted frame, through the shell as the app does it.
    QList<double> signIn;
    for (int i = 0; i < std::min(runs, 10); ++i) {
        AppShell shell(state);
        shell.resize(1280, 800);
        shell.show();
        (void)QTest::qWaitFor([&] { return state.gate().state().gate == Gate::SignedOut; }, 10000);
        QElapsedTimer clock;
        clock.start();
        client.auth().signInWithPassword(email, password);
        PaintWatch watch;
        QPointer<HomeScreen> watched;
        (void)QTest::qWaitFor(
            [&] {
                auto* home = qobject_cast<HomeScreen*>(shell.currentScreen());
                if (home && !watched) {
                    watched = home;
                    home->installEventFilter(&watch);
                }
                return watch.painted;
            },
            10000);
        signIn.append(clock.nsecsElapsed() / 1e6);
        if (watched)
            watched->removeEventFilter(&watch);
        blockingWait(client.auth().signOut());
    }
    blockingWait(client.auth().signInWithPassword(email, password));
    (void)QTest::qWaitFor([&] { return state.gate().state().gate == Gate::Ready; }, 10000);

    // Keystroke → results painted, from the moment the pause fires.
    ManualDebounceTimer* pause = nullptr;
    Navigator navigator;
    HomeScreen::Clocks clocks;
    clocks.searchPause = [&pause] {
        auto timer = std::make_unique<ManualDebounceTimer>();
        pause = timer.get();
        return timer;
    };
    auto* home = new HomeScreen(state, clocks);
    navigator.setFirstPage(home);
    navigator.resize(1280, 800);
    navigator.show();
    (void)QTest::qWaitForWindowExposed(&navigator);
    const QStringList queries{QStringLiteral("iphone 13"), QStringLiteral("ipohne 13"),
                              QStringLiteral("macbook"),   QStringLiteral("nintendo switch"),
                              QStringLiteral("pixel"),     QStringLiteral("battery")};
    QWidget* panel = home->findChild<QWidget*>(QStringLiteral("searchResults"));
    QList<double> keystroke;
    for (int i = 0; i < runs; ++i) {
        home->searchField()->setText(queries.at(i % queries.size()));
        QTest::qWait(5); // the "Searching…" row paints first
        PaintWatch watch;
        QElapsedTimer clock;
        clock.start();
        pause->fire();
        (void)QTest::qWaitFor([&] { return !home->search().value().searching; }, 10000);
        panel->installEventFilter(&watch);
        (void)QTest::qWaitFor([&] { return watch.painted; }, 5000);
        panel->removeEventFilter(&watch);
        keystroke.append(clock.nsecsElapsed() / 1e6);
        home->searchField()->clear();
    }

    // Idle memory with six sessions and their covers on screen.
    const QList<SearchResult> hits =
        blockingWait(state.deviceRepo().search(QStringLiteral("battery")));
    for (int i = 0; i < std::min<qsizetype>(6, hits.size()); ++i) {
        const Guide guide = blockingWait(state.deviceRepo().loadVerified(hits.at(i).id));
        blockingWait(state.sessionRepo().openForGuide(guide));
    }
    state.invalidateRecentSessions();
    QTest::qWait(2000); // sessions listed, covers fetched and decoded, animations settled

    out << "keystroke → results painted, median ms: " << median(keystroke) << " ("
        << keystroke.size() << " runs, max "
        << *std::max_element(keystroke.begin(), keystroke.end()) << ")\n";
    out << "sign-in → home first frame, median ms: " << median(signIn) << " (" << signIn.size()
        << " runs)\n";
    out << "idle resident memory on home with covers, MB: " << residentMb() << "\n";
    return 0;
}
