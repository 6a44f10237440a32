// The teardown page and the coach chat, over the real local server (torvane-backend next to
// this tool): the sample library's guides and photos, a fresh user, real session rows and
// the server's own coach.
#include "shot_backend.h"
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/jobs/page/job_guide.h"
#include "features/jobs/page/jobs_screen.h"
#include "features/teardown/chat_input.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/coach_chat_panel.h"
#include "features/teardown/guide_photo_fetch.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/photo_viewer.h"
#include "features/teardown/step_list.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_offline.h"
#include "features/teardown/teardown_screen.h"
#include "features/voice/audio_input.h"
#include "features/voice/hands_free_controller.h"
#include "features/voice/speech_recognizer.h"
#include "features/voice/voice_command.h"
#include "services/backend/auth_client.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/torv_api.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/branded_photo.h"
#include "ui/common/image_cache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <memory>
#include <optional>

namespace torv {
namespace {

// One torvane-backend in a temporary folder with a signed-in user and the app's state over
// it. Lives as long as the picture (it is parented to the widget).
class LiveServer : public QObject {
public:
    // The store is kept by reference and handed on to the app state in signIn(), so it must
    // outlive this object.
    explicit LiveServer(PreferencesStore& preferences)
        : m_preferences(preferences)
    {
    }

    // Takes things down from the user's side inwards: the app state goes before the client it
    // refers to, and both go while the process still runs. Only then is the server stopped. The
    // remaining members follow in reverse order of declaration, so the temporary folders outlast
    // the process and the image cache.
    ~LiveServer() override
    {
        m_screenState.reset();
        m_state.reset();
        m_client.reset();
        stop();
    }

    // Launches the backend and returns true once it has published its address and key in
    // server.json. Without a port it passes 0, which leaves the choice to the backend; the port it
    // reports is kept in m_port for a later restart on the same one.
    bool start(std::optional<int> port = std::nullopt)
    {
        // On a restart the folder still holds the file of the previous process. Left there, it
        // would end the wait below at once, before the new process has written its own.
        QFile::remove(m_dir.filePath(QStringLiteral("server.json")));
        const QString binary =
            QCoreApplication::applicationDirPath() + QStringLiteral("/torvane-backend");
        // The backend's error output goes to the tool's own, so a failed start can be seen in the
        // terminal; its standard output is discarded.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(binary, {QStringLiteral("--data-dir"), m_dir.path(),
                                 QStringLiteral("--port"), QString::number(port.value_or(0)),
                                 QStringLiteral("--seed"), QStringLiteral("sample"),
                                 QStringLiteral("--password-cost"), QStringLiteral("minimum"),
                                 QStringLiteral("--access-log"), QStringLiteral("off")});
        if (!m_process.waitForStarted(5000))
            return false;
        // Polls for up to 20 seconds. A missing file counts as not ready, and so does one that is
        // only half written: it doesn't parse, the object comes out empty and so does the key. The
        // three fields are simply overwritten at the next try.
        return waitUntil(
            [this] {
                QFile file(m_dir.filePath(QStringLiteral("server.json")));
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
                m_url = QUrl(info.value(QStringLiteral("url")).toString());
                m_anonKey = info.value(QStringLiteral("anon_key")).toString();
                m_port = info.value(QStringLiteral("port")).toInt();
                return !m_anonKey.isEmpty();
            },
            20000);
    }

    // Asks the process to end and waits up to 10 seconds before killing it. SIGCONT comes first
    // because a process frozen by restartFrozen() would not act on the termination signal until it
    // is continued.
    void stop()
    {
        // The process id is 0 when nothing runs, and kill() with 0 signals the caller's whole
        // process group, so this return must stay ahead of it. It also lets the destructor call
        // stop() after a picture has already done so.
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    // The same data on the same port, then frozen: requests are accepted and never answered.
    bool restartFrozen()
    {
        // The old process has to be gone first: it holds the port, and a QProcess runs one program
        // at a time. The port must stay the same because the client built in signIn() keeps the
        // URL it was given then.
        stop();
        if (!start(m_port))
            return false;
        ::kill(pid_t(m_process.processId()), SIGSTOP);
        // A stopped process still has its listening socket, and the kernel completes connections
        // to it. A request therefore hangs instead of failing, which is what keeps a question in
        // flight.
        return true;
    }

    // Needs a successful start(), whose URL and key it uses. Creates the client, signs up a new
    // user, then builds the app state and the image cache on top. If it returns false, the state
    // and the cache are still null.
    bool signIn()
    {
        BackendSettings settings;
        settings.url = m_url;
        settings.anonKey = m_anonKey;
        m_client = std::make_unique<BackendClient>(
            settings, std::make_unique<MemoryAuthSessionStore>(), &m_network);
        try {
            blockingWait(m_client->initialize());
            // The name takes the first 10 of the 32 hex digits of a random UUID, so each sign-up
            // gets a different user.
            blockingWait(m_client->auth().signUp(
                QStringLiteral("shot-%1@example.org")
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(10)),
                QStringLiteral("correct horse 8")));
        } catch (...) {
            return false;
        }
        // The state holds a reference to the client, so it is built after it and destroyed before
        // it. The folder for offline guides is the one shared by the whole run, not one of this
        // server's own.
        m_state = std::make_unique<AppState>(AppEnvironment{.preferences = m_preferences,
                                                            .backend = *m_client,
                                                            .updater = nullptr,
                                                            .offlineGuidesDir = shotOfflineDir()});
        // The cache writes to a temporary folder of this server alone, so it starts empty for each
        // picture and the photos really come from the backend.
        m_images = std::make_unique<ImageCache>(&m_photoNetwork, m_imageDir.path());
        return true;
    }

    // This and images() dereference without a check: call them only after signIn() has returned
    // true.
    AppState& state() const { return *m_state; }
    ImageCache& images() const { return *m_images; }

    // A guide and its session for this user, moved to `step` (0: untouched).
    std::optional<std::pair<Guide, ChatSessionModel>>
    open(std::optional<Guide> guide, qint64 verifiedId, qint64 step = 0, bool completed = false)
    {
        // The waits throw when a request fails; the caller gets an empty result instead.
        // verifiedId is read only when no guide is passed in, so a caller with a guide of its own
        // can give 0.
        try {
            Guide loaded =
                guide ? *guide : blockingWait(m_state->deviceRepo().loadVerified(verifiedId));
            ChatSessionModel session = blockingWait(m_state->sessionRepo().openForGuide(loaded));
            // The session read above still has the step it had before the update. Opening it again
            // gives the page a model that agrees with the row on the server.
            if (step > 0) {
                blockingWait(m_state->sessionRepo().updateStep(session.id, step, completed));
                session = blockingWait(m_state->sessionRepo().openForGuide(loaded));
            }
            return std::make_pair(loaded, session);
        } catch (...) {
            return std::nullopt;
        }
    }

    // Takes two requests: the first has the backend generate a guide for the model and yields its
    // id, the second loads the guide by that id. A failure of either gives an empty result.
    std::optional<Guide> generated(const QString& model)
    {
        try {
            const qint64 id = blockingWait(m_state->api().generateGuide(model));
            return blockingWait(m_state->deviceRepo().loadAi(id));
        } catch (...) {
            return std::nullopt;
        }
    }

private:
    PreferencesStore& m_preferences;
    // Holds the backend's data and its server.json. Declared before m_process, so the folder is
    // removed only after the process object is gone.
    QTemporaryDir m_dir;
    QTemporaryDir m_imageDir;
    QProcess m_process;
    QUrl m_url;
    QString m_anonKey;
    // 0 until server.json has been read, then the port the backend took, which restartFrozen()
    // asks for again.
    int m_port = 0;
    QNetworkAccessManager m_network;
    QNetworkAccessManager m_photoNetwork; // its disk cache holds photos only
    // Uses m_network through a plain pointer, so it has to stay declared below it: members are
    // destroyed from the bottom up.
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ImageCache> m_images;
    std::unique_ptr<QObject> m_screenState;
};

// Returns a signed-in server without a parent, or null if the start or the sign-up failed.
// showPage() later gives it to the page.
LiveServer* startServer(ShotContext& context)
{
    auto* server = new LiveServer(context.preferences);
    if (!server->start() || !server->signIn()) {
        delete server;
        return nullptr;
    }
    return server;
}

// Builds the page, sizes and shows it, and waits for its photos and its chat history.
TeardownScreen* showPage(ShotContext& context, LiveServer* server, const Guide& guide,
                         const ChatSessionModel& session, TeardownScreenOptions options = {})
{
    // The page gets a plain pointer to the cache, which the server owns. Making the server a child
    // of the page below keeps the cache, the state and the process alive as long as the page is.
    options.images = &server->images();
    auto* screen =
        new TeardownScreen(teardownDeps(server->state()), guide, session, std::move(options));
    server->setParent(screen);
    screen->resize(context.size);
    // Has to come before the wait: on a page that is not shown no photo counts as visible, so the
    // loop would pass them all over.
    screen->show();
    // Done when no visible photo is still loading and the chat has at least one message. The
    // result is ignored: after 8 seconds the page is returned as it is, so a slow photo does not
    // lose the picture.
    waitUntil(
        [screen] {
            for (const BrandedPhoto* photo : screen->findChildren<BrandedPhoto*>())
                if (photo->isVisible() && photo->state() == BrandedPhoto::State::Loading)
                    return false;
            return !screen->chat().messages().isEmpty();
        },
        8000);
    return screen;
}

// The common path of most pictures: start a server, open the verified guide at the given step,
// show the page. Step 0 leaves the session untouched and so gives the introduction. Null means
// that the server did not start or the guide did not open.
QWidget* page(ShotContext& context, qint64 verifiedId, qint64 step, bool completed = false,
              TeardownScreenOptions options = {})
{
    LiveServer* server = startServer(context);
    if (!server)
        return nullptr;
    const auto opened = server->open(std::nullopt, verifiedId, step, completed);
    if (!opened)
        return nullptr;
    return showPage(context, server, opened->first, opened->second, std::move(options));
}

// The hands-free strip in a given state. The picture's machine has no loudspeaker and no
// microphone: a voice that stays where it is put and a microphone that hears silence.
class StillVoice final : public SpeechOutput {
public:
    // Speaking never ends by itself, since nothing here reports that a text is finished. A picture
    // taken at any later moment still shows the step being read.
    void speak(const QString&) override { set(State::Speaking); }
    void pause() override { set(State::Paused); }
    void resume() override { set(State::Speaking); }
    void stop() override { set(State::Idle); }
    State state() const override { return m_state; }

private:
    // The state is stored before the signal goes out, so a slot that asks state() gets the new
    // value. The signal is sent even when the state is the same as before.
    void set(State state)
    {
        m_state = state;
        Q_EMIT stateChanged(state);
    }
    State m_state = State::Idle;
};

// Keeps only the running flag and delivers no sound, so the strip can show a listening microphone
// while no speech reaches the recognizer.
class QuietMicrophone final : public AudioInput {
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

private:
    bool m_running = false;
};

// Opens step 4 with a hands-free controller of its own and then lets `arrange` bring it into the
// wanted state. That happens after the page is shown and its photos have been waited for, so the
// state is not changed by the loading.
QWidget* handsFreePage(ShotContext& context, bool microphone,
                       const std::function<void(HandsFreeController&)>& arrange)
{
    TeardownScreenOptions options;
    options.handsFree = [&context, microphone](TeardownController& teardown,
                                               CoachChatController& chat) {
        // Without a microphone both the audio input and the recognizer are null, which is how the
        // controller learns that it can only read aloud.
        return new HandsFreeController(teardown, chat, context.preferences, new StillVoice,
                                       microphone ? new QuietMicrophone : nullptr,
                                       microphone
                                           ? new WhisperRecognizer(QStringLiteral("whisper-cli"),
                                                                   QStringLiteral("ggml-tiny.bin"))
                                           : nullptr);
    };
    // page() returns what showPage() built, always a TeardownScreen, so the cast needs no check of
    // the type. A null page stays null and is passed on.
    auto* screen = static_cast<TeardownScreen*>(page(context, 1, 4, false, std::move(options)));
    if (screen)
        arrange(screen->handsFree());
    return screen;
}

// An empty tier keeps the one the backend gave the guide; otherwise the tier is replaced in the
// local copy only.
QWidget* aiIntro(ShotContext& context, const QString& tier)
{
    LiveServer* server = startServer(context);
    if (!server)
        return nullptr;
    std::optional<Guide> guide = server->generated(QStringLiteral("Pixel 8 Pro"));
    if (!guide)
        return nullptr;
    // Changed before the session is opened, so that the session and the page are both given the
    // same altered guide.
    if (!tier.isEmpty())
        guide->content.confidenceTier = tier;
    const auto opened = server->open(guide, 0);
    if (!opened)
        return nullptr;
    return showPage(context, server, opened->first, opened->second);
}

// Like the other registrations this is a namespace-scope constant, constructed at program start.
// It is handed a builder that makes the page from the context it is called with.
const ShotRegistration introVerified(ShotKind::Screen, "teardown-intro-verified",
                                     "teardown introduction of a verified guide, box unticked",
                                     [](ShotContext& c) { return page(c, 1, 0); });

// The empty braces become an empty string, so aiIntro() leaves the tier as generated.
const ShotRegistration
    introResearched(ShotKind::Screen, "teardown-intro-ai-researched",
                    "teardown introduction of an AI guide researched from published teardowns",
                    [](ShotContext& c) { return aiIntro(c, {}); });

const ShotRegistration introAiOther(ShotKind::Screen, "teardown-intro-ai-other",
                                    "teardown introduction of an AI guide of another tier",
                                    [](ShotContext& c) {
                                        return aiIntro(c, QStringLiteral("AI ASSISTED"));
                                    });

// Sends a key press and its release to `target`, as the keyboard would.
void typeKey(QWidget* target, Qt::Key key)
{
    // sendEvent() delivers at once, so the caller can look at the focus as soon as this returns.
    // The release goes to the same widget even when the press has moved the focus elsewhere, as
    // Tab does.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

const ShotRegistration introSafety(
    ShotKind::Screen, "teardown-intro-safety",
    "teardown introduction scrolled down to the safety box, not ticked", [](ShotContext& c) {
        auto* screen = page(c, 1, 0);
        auto* scroll =
            screen ? screen->findChild<QScrollArea*>(QStringLiteral("introScroll")) : nullptr;
        // The maximum is read after the page has been laid out; before that the range of the bar
        // is not known. If the area is not found, the picture shows the top of the page.
        if (scroll)
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return screen;
    });

const ShotRegistration introSafetyKeyboard(
    ShotKind::Screen, "teardown-intro-safety-keyboard",
    "teardown introduction after Tab from the header reached the safety box and Space ticked "
    "it: in view, amber, with its focus ring",
    [](ShotContext& c) {
        auto* screen = page(c, 1, 0);
        if (!screen)
            return screen;
        auto* safety = screen->findChild<QCheckBox*>(QStringLiteral("safety"));
        // Given the Tab reason so that the button takes the focus as it would from the keyboard.
        if (auto* back = screen->findChild<QAbstractButton*>(QStringLiteral("backToHome")))
            back->setFocus(Qt::TabFocusReason);
        // Each round sends Tab to whatever has the focus now. The loop ends at the safety box,
        // when nothing has the focus, or after 10 presses, so a changed tab order cannot make it
        // run forever.
        for (int i = 0;
             i < 10 && QApplication::focusWidget() && QApplication::focusWidget() != safety; ++i)
            typeKey(QApplication::focusWidget(), Qt::Key_Tab);
        // Space is sent only if the box was really reached. A check box toggles on the release of
        // the key, which is why typeKey() sends both halves.
        if (safety && safety->hasFocus())
            typeKey(safety, Qt::Key_Space);
        return screen;
    });

const ShotRegistration stepOnePhoto(ShotKind::Screen, "teardown-step-one-photo",
                                    "a resumed session on step 4 of 9, one photo",
                                    [](ShotContext& c) { return page(c, 1, 4); });

const ShotRegistration stepThreePhotos(
    ShotKind::Screen, "teardown-step-three-photos",
    "a step with three photos (the server's photos of three steps), the second selected",
    [](ShotContext& c) -> QWidget* {
        LiveServer* server = startServer(c);
        if (!server)
            return nullptr;
        auto opened = server->open(std::nullopt, 1, 2);
        if (!opened)
            return nullptr;
        // The guide is altered in memory after the session was opened, so the change is seen by
        // this page alone and not by the server.
        Guide& guide = opened->first;
        QStringList photos;
        // Steps are stored from 0, so i = 1, 2 and 3 collect the photos of steps 2, 3 and 4. They
        // are put on steps[1], which is step 2, the one the session was opened at.
        for (int i = 1; i < 4; ++i)
            photos += guide.content.steps.at(i).images;
        guide.content.steps[1].images = photos;
        auto* screen = showPage(c, server, guide, opened->second);
        // Photos count from 0 too, so 1 selects the second.
        screen->controller().selectPhoto(1);
        // A condition that never holds makes this a plain wait of 400 ms, time for the selected
        // photo to appear.
        waitUntil([] { return false; }, 400);
        return screen;
    });

const ShotRegistration stepLong(
    ShotKind::Screen, "teardown-step-long",
    "a step with a long text, four tools and three photos: the photo gives way to the text",
    [](ShotContext& c) -> QWidget* {
        LiveServer* server = startServer(c);
        if (!server)
            return nullptr;
        auto opened = server->open(std::nullopt, 1, 4);
        if (!opened)
            return nullptr;
        Guide& guide = opened->first;
        // Index 3 is step 4, the step the session was opened at; changing another one would not
        // show.
        GuideStep& step = guide.content.steps[3];
        step.text = QStringLiteral(
            "Heat the lower edge of the display for two minutes, then set the suction handle "
            "just above the bottom edge and pull with a firm, steady force until a small gap "
            "opens. Slide an opening pick into the gap, no deeper than three millimetres, and "
            "work it around the left corner, leaving it in place so the adhesive does not close "
            "up behind it.");
        step.tools = {QStringLiteral("iOpener or hair dryer"), QStringLiteral("Suction handle"),
                      QStringLiteral("Opening picks"), QStringLiteral("Spudger")};
        // Adds the photos of steps 2 and 3 behind the step's own, so with one photo each the step
        // ends up with three.
        for (int i = 1; i < 3; ++i)
            step.images += guide.content.steps.at(i).images;
        return showPage(c, server, guide, opened->second);
    });

const ShotRegistration stepLast(ShotKind::Screen, "teardown-step-last",
                                "the last step: the button reads Finish teardown",
                                [](ShotContext& c) { return page(c, 1, 9); });

const ShotRegistration handsFreeListening(
    ShotKind::Screen, "teardown-hands-free-listening",
    "step 4 while the mic is held (push-to-talk): the red listening badge, the step being read "
    "paused",
    [](ShotContext& c) {
        return handsFreePage(c, true, [](HandsFreeController& handsFree) {
            // The order matters: the step must be being read before the talk begins, or there
            // would be nothing to pause.
            handsFree.repeat();
            handsFree.beginTalk();
        });
    });

const ShotRegistration
    handsFreeReading(ShotKind::Screen, "teardown-hands-free-reading",
                     "step 4 being read aloud with \"Always listen\" on", [](ShotContext& c) {
                         return handsFreePage(c, true, [](HandsFreeController& handsFree) {
                             handsFree.setAlwaysListening(true);
                             // Goes through the command parser, so the reading starts the way it
                             // would after the spoken word.
                             handsFree.act(parseVoiceCommand(QStringLiteral("repeat")));
                         });
                     });

const ShotRegistration handsFreeNoRecognizer(
    ShotKind::Screen, "teardown-hands-free-no-model",
    "step 4 on a machine without the speech model: read-aloud only, the mic disabled",
    [](ShotContext& c) { return handsFreePage(c, false, [](HandsFreeController&) {}); });

const ShotRegistration done(ShotKind::Screen, "teardown-done", "the completion view",
                            [](ShotContext& c) -> QWidget* {
                                auto* screen = static_cast<TeardownScreen*>(page(c, 1, 9));
                                // The session is on step 9 of 9, so going on from there finishes
                                // the teardown and brings up the completion view.
                                if (screen)
                                    screen->controller().next();
                                return screen;
                            });

// The completion view of a guide opened for a repair job: "Bill this repair" comes first,
// and the way back leads to the jobs list it was opened from.
const ShotRegistration doneForJob(ShotKind::Screen, "teardown-done-job",
                                  "the completion view of a repair job's guide: bill it",
                                  [](ShotContext& c) -> QWidget* {
                                      auto* screen = static_cast<TeardownScreen*>(page(c, 1, 9));
                                      if (!screen)
                                          return nullptr;
                                      // The finish action and the text of the way back are set
                                      // before next(), so they are in place when the completion
                                      // view appears.
                                      screen->setFinishAction(
                                          [] { return billRepairFinishAction({}); });
                                      screen->setBackText(kBackToRepairJobs);
                                      screen->controller().next();
                                      return screen;
                                  });

// The same, finished from the keyboard: Tab to the finish button and Enter leave the
// keyboard on "Bill this repair", with its focus ring. At --size 1024x594 (the smallest
// window less the title bar) the buttons stay in the bar along the foot.
const ShotRegistration
    doneForJobKeyboard(ShotKind::Screen, "teardown-done-job-keyboard",
                       "a repair job's guide finished with Enter: the keyboard on Bill this repair",
                       [](ShotContext& c) -> QWidget* {
                           auto* screen = static_cast<TeardownScreen*>(page(c, 1, 9));
                           if (!screen)
                               return nullptr;
                           screen->setFinishAction([] { return billRepairFinishAction({}); });
                           screen->setBackText(kBackToRepairJobs);
                           screen->show();
                           // Tab from "Back" to the finish button, as the keyboard gets there, then
                           // Enter.
                           auto* back = screen->findChild<QAbstractButton*>(QStringLiteral("back"));
                           auto* next = screen->findChild<QAbstractButton*>(QStringLiteral("next"));
                           if (back && next) {
                               // Starts from "Back" so that a single Tab leads to the finish
                               // button. Enter is sent only if the focus did arrive there;
                               // otherwise the picture stays on the last step.
                               back->setFocus(Qt::OtherFocusReason);
                               typeKey(back, Qt::Key_Tab);
                               if (next->hasFocus())
                                   typeKey(next, Qt::Key_Return);
                           }
                           return screen;
                       });

// Whether every photo of the page's guide is on disk.
bool keptOffline(TeardownScreen* screen)
{
    // Both are asked: a fetch that is no longer running is not enough, since it may have stopped
    // without having every photo.
    const GuidePhotoFetch& photos = screen->offlineKeeper()->photos();
    return !photos.isRunning() && photos.isComplete();
}

// The server away is the offline picture's (teardown-offline): a failed request makes the
// coach offline, and no question would then be in flight here.
const ShotRegistration
    chat(ShotKind::Screen, "teardown-chat",
         "coach chat: welcome, an answered question and a question in flight",
         [](ShotContext& c) -> QWidget* {
             LiveServer* server = startServer(c);
             if (!server)
                 return nullptr;
             const auto opened = server->open(std::nullopt, 1, 4);
             if (!opened)
                 return nullptr;
             TeardownScreen* screen = showPage(c, server, opened->first, opened->second);
             CoachChatController& coach = screen->chat();
             coach.send(QStringLiteral("Which tool do I need here?"));
             // The first question has to be answered while the server still responds; the wait
             // gives it up to 8 seconds.
             waitUntil([&coach] { return !coach.isSending(); }, 8000);
             // Nothing of the page's may be under way when the server goes: the photos
             // fetched and the answer stored, so no request fails and the coach stays online.
             waitUntil([screen] { return keptOffline(screen); }, 15000);
             waitUntil([] { return false; }, 500);
             // If the server does not come back, the picture is returned with the answered
             // question only.
             if (!server->restartFrozen())
                 return screen;
             // Sent to the frozen server, so the request connects and gets no reply. The draft is
             // typed afterwards, while the question is still under way.
             coach.send(QStringLiteral("Is it safe to keep going?"));
             screen->chatPanel()->input()->setPlainText(QStringLiteral("Should I warm the edge"));
             waitUntil([] { return false; }, 500);
             return screen;
         });

const ShotRegistration offlineChat(
    ShotKind::Screen, "teardown-offline",
    "the server stopped after the guide was opened: the coach says it is offline, a question "
    "waits, the header says the guide is kept offline",
    [](ShotContext& c) -> QWidget* {
        LiveServer* server = startServer(c);
        if (!server)
            return nullptr;
        const auto opened = server->open(std::nullopt, 1, 3);
        if (!opened)
            return nullptr;
        TeardownScreen* screen = showPage(c, server, opened->first, opened->second);
        CoachChatController& coach = screen->chat();
        // The button's text begins with "Saving" while the guide is being stored. Stopping the
        // server before that changes would cut the photos off and the header could not say that
        // the guide is kept.
        waitUntil(
            [screen] {
                return !screen->findChild<QAbstractButton*>(QStringLiteral("keepOffline"))
                            ->text()
                            .startsWith(QStringLiteral("Saving"));
            },
            8000);
        // Stopped here, not frozen as in the chat picture: the request must fail, because the
        // failure is what turns the coach offline. The question is therefore sent after the stop.
        server->stop();
        coach.send(QStringLiteral("Which pick do I use on the left edge?"));
        waitUntil([&coach] { return !coach.isCoachOnline(); }, 8000);
        waitUntil([] { return false; }, 300);
        return screen;
    });

const ShotRegistration photoZoomed(
    ShotKind::Screen, "teardown-photo-zoomed",
    "the step photo opened full size and zoomed in 2.5 times on its upper left part",
    [](ShotContext& c) -> QWidget* {
        auto* screen = static_cast<TeardownScreen*>(page(c, 1, 4));
        if (!screen)
            return nullptr;
        auto* frame = screen->findChild<PhotoFrame*>(QStringLiteral("stepPhoto"));
        if (!frame)
            return screen;
        // Emits the frame's own signal in place of a mouse click; the viewer is looked up right
        // after it, and if there is none the plain page is returned.
        Q_EMIT frame->clicked();
        PhotoViewer* viewer = screen->photoViewer();
        if (!viewer)
            return screen;
        // The rectangle of the photo is used for the click below, so the image must have arrived
        // before it is asked for.
        waitUntil([viewer] { return viewer->hasImage(); }, 5000);
        const QRectF photo = viewer->photoRect();
        // The click falls a third of the way in from the top left corner. With a photo of 900 by
        // 600 at (50, 20) that is (350, 220), in the viewer's own coordinates.
        QMouseEvent press(QEvent::MouseButtonDblClick,
                          photo.topLeft() + QPointF(photo.width() / 3, photo.height() / 3),
                          viewer->mapToGlobal(photo.center()), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewer, &press);
        return screen;
    });

const ShotRegistration
    stepList(ShotKind::Screen, "teardown-step-list",
             "the step list opened on step 5 of 9: four steps done, the fifth shown, focus on it",
             [](ShotContext& c) -> QWidget* {
                 auto* screen = static_cast<TeardownScreen*>(page(c, 1, 5));
                 if (!screen)
                     return nullptr;
                 // click() runs the button's normal action, so the list opens as it does for a
                 // user; the short wait after it leaves time for the list to be drawn.
                 if (auto* open =
                         screen->findChild<QAbstractButton*>(QStringLiteral("openStepList")))
                     open->click();
                 waitUntil([] { return false; }, 300);
                 return screen;
             });

} // namespace
} // namespace torv
