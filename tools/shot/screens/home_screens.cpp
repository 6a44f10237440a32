// The home screen and the guide opener's dialogs, over the real local server (started from
// the build's bin folder) with its sample library and its writing coach.
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "core/timing/debounce_timer.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/gate/gate_controller.h"
#include "features/home/clear_history_dialog.h"
#include "features/home/guide_opener.h"
#include "features/home/home_screen.h"
#include "features/home/home_search.h"
#include "features/home/loading_dialog.h"
#include "features/home/model_dialog.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/torv_api.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/overlay_dialog.h"
#include "ui/navigation/navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

namespace torv {
namespace {

// The local server, a signed-in client and the app's state, owned by the picture.
class RealServer : public QObject {
public:
    // Construction blocks until the app can be pictured: start the server, read where it listens,
    // connect, sign up, wait for the gate. Each step needs the result of the one before. The
    // limits are 20 s for the server's file and 15 s for the gate, and the constructor returns
    // when they run out as well.
    explicit RealServer(PreferencesStore& preferences)
    {
        // An absolute path beside the tool's own executable, so neither the working directory nor
        // PATH decides which server is started.
        const QString binary =
            QCoreApplication::applicationDirPath() + QStringLiteral("/torvane-backend");
        // The server's standard error goes straight to the tool's, so its messages show up while a
        // picture is being made.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 0 by convention asks the system for a free port, so the address can't be known here
        // and is read back from server.json below. The data goes into this object's temporary
        // folder, so each picture starts from the same sample data.
        m_process.start(binary,
                        {QStringLiteral("--data-dir"), m_dir.path(), QStringLiteral("--port"),
                         QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("sample"),
                         QStringLiteral("--password-cost"), QStringLiteral("minimum"),
                         QStringLiteral("--access-log"), QStringLiteral("off")});
        QJsonObject info;
        // The file is read afresh on every try. While it is absent or half written, parsing gives
        // an empty object without "anon_key" and the wait goes on. A server that has exited ends
        // the wait early instead of using up the 20 seconds.
        waitUntil(
            [&] {
                QFile file(m_dir.filePath(QStringLiteral("server.json")));
                if (file.open(QIODevice::ReadOnly))
                    info = QJsonDocument::fromJson(file.readAll()).object();
                return info.contains(QStringLiteral("anon_key")) ||
                       m_process.state() == QProcess::NotRunning;
            },
            20000);
        BackendSettings settings;
        settings.url = QUrl(info.value(QStringLiteral("url")).toString());
        settings.anonKey = info.value(QStringLiteral("anon_key")).toString();
        m_client = new BackendClient(settings, std::make_unique<MemoryAuthSessionStore>(),
                                     &m_network, this);
        blockingWait(m_client->initialize());
        // Switched off before the sign-up below creates a session, so no timed refresh is set
        // going for it while the picture is made.
        m_client->auth().setAutoRefreshEnabled(false);
        try {
            // The address takes the first 10 of the UUID's 32 hex digits, so every run signs up a
            // new account. An exception from the sign-up is dropped and construction goes on to
            // the gate wait.
            blockingWait(m_client->auth().signUp(
                QStringLiteral("shot-%1@example.org")
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(10)),
                QStringLiteral("correct horse 8")));
        } catch (...) {
        }
        m_state = new AppState(AppEnvironment{preferences, *m_client}, this);
        // The home screen is built after this constructor returns, so waiting here lets it start
        // from a gate that is already Ready.
        waitUntil([this] { return m_state->gate().state().gate == Gate::Ready; }, 15000);
    }
    ~RealServer() override
    {
        // Both objects are children of this one, but are deleted by hand because order matters:
        // the state refers to the client, and the client uses m_network, a member that would be
        // gone before ~QObject deletes the children. After stop() the process has normally ended,
        // and the wait below returns at once.
        delete m_state;
        delete m_client;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    AppState& state() { return *m_state; }
    // The server goes away; the app keeps its session.
    void stop()
    {
        // The wait for the exit is needed: a search typed right after stop() must find no server,
        // not race one that is still shutting down.
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    // Declared first and so destroyed last: the folder is removed after m_process, whose server
    // keeps its files there.
    QTemporaryDir m_dir;
    QProcess m_process;
    QNetworkAccessManager m_network;
    BackendClient* m_client = nullptr;
    AppState* m_state = nullptr;
};

// Plain pointers into one widget tree, so a Picture can be copied or dropped freely. The navigator
// is the root: the server is its child, and it is the widget the builders return.
struct Picture {
    RealServer* server;
    Navigator* navigator;
    HomeScreen* home;
};

// Starts a server, an account and a data folder for this call alone, so sessions or guides added
// for one picture don't appear in another. The server comes before the screen because homeDeps()
// needs its state.
Picture homePicture(ShotContext& context)
{
    auto* navigator = new Navigator;
    auto* server = new RealServer(context.preferences);
    server->setParent(navigator);
    auto* home = new HomeScreen(homeDeps(server->state()));
    navigator->setFirstPage(home);
    navigator->resize(context.size);
    return {server, navigator, home};
}

// Types `text` and waits for the search to settle.
void search(Picture& picture, const QString& text)
{
    // The wait relies on `searching` being set by the time setText() returns, the typing pause
    // included; if it were set later, the first test would pass at once. The flag says that a
    // search has ended, not that it found anything, so the offline picture can use this too.
    picture.home->searchField()->setText(text);
    waitUntil([&] { return !picture.home->search().value().searching; }, 10000);
}

// Opens a session the way a user would: search, take the first hit, load its guide, open a
// session, then move it to `step`. Each call waits for its answer because the next one needs an id
// or a guide from it. A query without hits adds nothing.
void addSession(AppState& state, const QString& query, qint64 step, bool completed)
{
    const QList<SearchResult> hits = blockingWait(state.deviceRepo().search(query));
    if (hits.isEmpty())
        return;
    const Guide guide = blockingWait(state.deviceRepo().loadVerified(hits.first().id));
    const ChatSessionModel session = blockingWait(state.sessionRepo().openForGuide(guide));
    blockingWait(state.sessionRepo().updateStep(session.id, step, completed));
}

// The loader of a generation over the home screen, moved on to `stage` (from 1).
QWidget* loaderAt(ShotContext& context, int stage)
{
    // The dialog takes over the timer, so a plain pointer is kept to fire it by hand; it is valid
    // as long as the dialog owns the timer. Each fire() moves on one stage without real waiting:
    // stage 1 fires nothing, stage 6 fires five times (i = 1 to 5).
    Picture picture = homePicture(context);
    auto timer = std::make_unique<ManualDebounceTimer>();
    ManualDebounceTimer* clock = timer.get();
    auto* loader = new LoadingDialog(GuideOpener::generationStages(QStringLiteral("Fairphone 5")),
                                     std::move(timer));
    new OverlayDialog(picture.home, loader, false, {.width = LoadingDialog::kMaxWidth});
    for (int i = 1; i < stage; ++i)
        clock->fire();
    return picture.navigator;
}

// Nothing refers to these constants by name; they exist for their constructors, which run before
// main() and hand over the kind, the name, the description and the function that builds the
// widget.
const ShotRegistration empty(ShotKind::Screen, "home", "home screen, nothing typed",
                             [](ShotContext& context) -> QWidget* {
                                 return homePicture(context).navigator;
                             });

const ShotRegistration typing(ShotKind::Screen, "home-typing",
                              "home screen while a search waits for the pause to end",
                              [](ShotContext& context) -> QWidget* {
                                  Picture picture = homePicture(context);
                                  // Sets the text directly, because search() would wait until the
                                  // state to be shown is over.
                                  picture.home->searchField()->setText(QStringLiteral("iph"));
                                  return picture.navigator;
                              });

const ShotRegistration results(ShotKind::Screen, "home-results",
                               "home screen with verified and AI results for \"pixel 8\"",
                               [](ShotContext& context) -> QWidget* {
                                   Picture picture = homePicture(context);
                                   // The guide must exist before the search runs. "Pixel 8 Pro"
                                   // contains the typed "pixel 8" apart from case, so the
                                   // generated guide is found next to the library's own.
                                   blockingWait(picture.server->state().api().generateGuide(
                                       QStringLiteral("Pixel 8 Pro")));
                                   search(picture, QStringLiteral("pixel 8"));
                                   return picture.navigator;
                               });

const ShotRegistration noResults(ShotKind::Screen, "home-noresults",
                                 "home screen: no library match, the build call-out",
                                 [](ShotContext& context) -> QWidget* {
                                     Picture picture = homePicture(context);
                                     // Depends on the sample library having no guide for this
                                     // model; a sample that gains one would need another name
                                     // here.
                                     search(picture, QStringLiteral("Fairphone 5"));
                                     return picture.navigator;
                                 });

const ShotRegistration searchFailed(
    ShotKind::Screen, "home-offline-search",
    "home screen with the server away: a search nobody answered, the badge without online",
    [](ShotContext& context) -> QWidget* {
        Picture picture = homePicture(context);
        // Stopped after the home screen is built, because signing up needs the server, and before
        // the search, which must go unanswered.
        picture.server->stop();
        search(picture, QStringLiteral("Fairphone 5"));
        return picture.navigator;
    });

const ShotRegistration
    recent(ShotKind::Screen, "home-recent",
           "home screen scrolled to the recent strip: an active and a completed session",
           [](ShotContext& context) -> QWidget* {
               Picture picture = homePicture(context);
               AppState& state = picture.server->state();
               // Three different states for the strip: completed at step 3, active at step 2, and
               // opened but still at step 0.
               addSession(state, QStringLiteral("macbook air m3"), 3, true);
               addSession(state, QStringLiteral("iphone 13"), 2, false);
               addSession(state, QStringLiteral("steam deck"), 0, false);
               // The sessions were written through the repository, so the app is told that the
               // recent list it holds is out of date; the section appears once the new list has
               // arrived.
               state.invalidateRecentSessions();
               QWidget* section =
                   picture.home->findChild<QWidget*>(QStringLiteral("recentSection"));
               // isHidden() rather than isVisible(): the page is not shown yet, and a child of an
               // unshown window is not visible even when it has been switched on.
               waitUntil([section] { return !section->isHidden(); }, 10000);
               // The condition can't become true, so this is a fixed pause of 400 ms in which
               // events, and with them the downloads, are still handled.
               waitUntil([] { return false; }, 400); // covers from the server's media
               // Once the tool has shown and laid out the page.
               QScrollArea* scroll = picture.home->scrollArea();
               // The scroll area is the timer's context, so deleting the picture within the 60 ms
               // cancels the call. The last argument keeps 60 pixels free above or below the
               // section.
               QTimer::singleShot(
                   60, scroll, [scroll, section] { scroll->ensureWidgetVisible(section, 0, 60); });
               return picture.navigator;
           });

const ShotRegistration vague(ShotKind::Screen, "home-vague",
                             "the model dialog refusing a bare brand",
                             [](ShotContext& context) -> QWidget* {
                                 Picture picture = homePicture(context);
                                 auto* dialog = new ModelDialog(QStringLiteral("Samsung"));
                                 new OverlayDialog(picture.home, dialog, true, {.width = 420});
                                 // Stands in for pressing the dialog's button, so the refusal is
                                 // already on show when the picture is taken.
                                 dialog->submit();
                                 return picture.navigator;
                             });

const ShotRegistration clearHistory(ShotKind::Screen, "home-clear-history",
                                    "the confirmation before all history is cleared",
                                    [](ShotContext& context) -> QWidget* {
                                        Picture picture = homePicture(context);
                                        // The answer is never given: the picture shows the open
                                        // question.
                                        [](QWidget* anchor) -> QCoro::Task<void> {
                                            // The anchor is a parameter, not a capture: parameters
                                            // are copied into the coroutine, while captures would
                                            // vanish with the temporary lambda at the end of this
                                            // statement. The task starts at once, runs until the
                                            // question is open and stays suspended there after its
                                            // handle is dropped.
                                            co_await ClearHistoryDialog::ask(anchor);
                                        }(picture.home);
                                        return picture.navigator;
                                    });

const ShotRegistration loaderFirst(ShotKind::Screen, "home-loader-1",
                                   "the generation loader at its first stage",
                                   [](ShotContext& context) { return loaderAt(context, 1); });

const ShotRegistration loaderLast(ShotKind::Screen, "home-loader-6",
                                  "the generation loader at its sixth stage",
                                  [](ShotContext& context) { return loaderAt(context, 6); });

} // namespace
} // namespace torv
