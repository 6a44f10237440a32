// Keystroke → results painted, sign-in → home's first frame, and idle memory on home, with
// the real local server and its sample library. Prints medians in milliseconds and the
// resident set in MB.
#include "../../tests/support/local_backend.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/theme_runtime.h"
#include "core/timing/debounce_timer.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/gate/gate_controller.h"
#include "features/home/home_screen.h"
#include "features/home/home_search.h"
#include "features/shell/app_shell.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/navigation/navigator.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace torv;

namespace {

// Notes the first paint, after arm(), of any widget for which `counts` says yes. It
// watches the whole application: a page covered by opaque children never gets a paint
// event of its own, and a paint that lands in the same pass of the event loop as the
// change that caused it must not be missed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool(QWidget*)> counts)
        : m_counts(std::move(counts))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    void arm() { painted = false; }
    bool painted = false;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && object->isWidgetType() &&
            m_counts(static_cast<QWidget*>(object)))
            painted = true;
        return false;
    }

private:
    std::function<bool(QWidget*)> m_counts;
};

// Whether `widget` is `ancestor` or lies inside it.
bool within(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// Whether `widget` lies on a home screen.
bool onHome(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<HomeScreen*>(w))
            return true;
    }
    return false;
}

// Runs the event loop until `done` holds, as the app's own loop runs: blocked until the
// next event and woken by it. QTest::qWaitFor sleeps 10 ms between passes, which would
// put its sleeps, not the app's work, into the figures.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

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
    BackendClient client(settings, std::make_unique<MemoryAuthSessionStore>(), &network);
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
        AppShell shell(shellDeps(state));
        shell.resize(1280, 800);
        shell.show();
        (void)QTest::qWaitFor([&] { return state.gate().state().gate == Gate::SignedOut; }, 10000);
        PaintWatch homePainted(onHome);
        QElapsedTimer clock;
        clock.start();
        client.auth().signInWithPassword(email, password);
        if (waitUntil([&] { return homePainted.painted; }, 10000))
            signIn.append(clock.nsecsElapsed() / 1e6);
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
    auto* home = new HomeScreen(homeDeps(state), clocks);
    navigator.setFirstPage(home);
    navigator.resize(1280, 800);
    navigator.show();
    (void)QTest::qWaitForWindowExposed(&navigator);
    const QStringList queries{QStringLiteral("iphone 13"), QStringLiteral("ipohne 13"),
                              QStringLiteral("macbook"),   QStringLiteral("nintendo switch"),
                              QStringLiteral("pixel"),     QStringLiteral("battery")};
    QWidget* panel = home->findChild<QWidget*>(QStringLiteral("searchResults"));
    // Results painted: a paint inside the panel once the answer is in, not the spinner's.
    PaintWatch resultsPainted(
        [&](QWidget* w) { return !home->search().value().searching && within(w, panel); });
    QList<double> keystroke;
    QList<double> roundTrip;
    for (int i = 0; i < runs; ++i) {
        const QString query = queries.at(i % queries.size());
        home->searchField()->setText(query);
        QTest::qWait(5); // the "Searching…" row paints first
        resultsPainted.arm();
        QElapsedTimer clock;
        clock.start();
        pause->fire();
        if (waitUntil([&] { return resultsPainted.painted; }, 5000))
            keystroke.append(clock.nsecsElapsed() / 1e6);
        home->searchField()->clear();
        QTest::qWait(5);
        // The same search through the repository alone: the server and the JSON, no widgets.
        clock.restart();
        blockingWait(state.deviceRepo().search(query));
        roundTrip.append(clock.nsecsElapsed() / 1e6);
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

    const auto report = [&out](const char* what, const QList<double>& values, int tried) {
        out << what << ", median ms: " << median(values) << " (" << values.size() << " of " << tried
            << " runs measured";
        if (!values.isEmpty())
            out << ", max " << *std::max_element(values.begin(), values.end());
        out << ")\n";
    };
    report("keystroke → results painted", keystroke, runs);
    report("  of which the search alone (server and JSON)", roundTrip, runs);
    report("sign-in → home first frame", signIn, std::min(runs, 10));
    out << "idle resident memory on home with covers, MB: " << residentMb() << "\n";
    return 0;
}
