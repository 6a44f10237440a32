// Times the teardown page over the real local server (see CMakeLists.txt for the targets).
#include "../common/bench_support.h"
#include "local_backend.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/photo_frame.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_screen.h"
#include "services/backend/auth_client.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/branded_photo.h"
#include "ui/common/image_cache.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace torv;

namespace {

// Callers ignore the result, so a wait that runs out does not stop the run; its length shows in
// the sample if the clock is still running.
bool settle(const std::function<bool()>& done, int ms = 10000) { return bench::waitFor(done, ms); }

// Takes a copy, so sorting leaves the caller's samples in run order. An even count gives the upper
// of the two middle values: of 20 samples, the eleventh smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Only the median decides the verdict, and it must be strictly below the target. The maximum is
// printed for information. The result feeds the exit code of main().
bool report(const char* what, const std::vector<double>& ms, double target)
{
    const double m = median(ms);
    const double worst = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    std::printf("%-48s median %7.2f ms  max %7.2f ms  (%zu runs, target < %.0f ms) %s\n", what, m,
                worst, ms.size(), target, m < target ? "ok" : "MISSED");
    return m < target;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("runs per measure"),
                               QStringLiteral("n"), QStringLiteral("20"));
    parser.addOption(runsOpt);
    parser.addHelpOption();
    parser.process(app);
    // Text that is not a number becomes 0 and is raised to 1, so both measures have at least one
    // sample.
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    // Exit codes: 3 for fonts, 2 for the backend, 1 for a missed target, 0 when both targets are
    // met.
    if (!loadAppFonts())
        return 3;
    motion::setEnabled(false); // transitions are not part of the measure
    ThemeRuntime::instance().apply(TorvTheme::dark());

    LocalBackend server;
    if (!server.start()) {
        std::fprintf(stderr, "the local backend did not start\n");
        return 2;
    }
    // Declared before the cache and the client that use them, so they are destroyed after them.
    // Photos and backend calls each have their own manager.
    QNetworkAccessManager network;
    QNetworkAccessManager photoNetwork;
    QTemporaryDir photoDir;
    ImageCache images(&photoNetwork, photoDir.path());
    MemoryPreferencesStore prefs;
    BackendSettings settings;
    settings.url = server.url();
    settings.anonKey = server.anonKey();
    BackendClient client(settings, std::make_unique<MemoryAuthSessionStore>(), &network);
    blockingWait(client.initialize());
    blockingWait(client.auth().signUp(QStringLiteral("bench@example.org"),
                                      QStringLiteral("correct horse 8")));
    AppState state(AppEnvironment{prefs, client});

    // A 30-step guide from the library's steps and photos.
    Guide guide = blockingWait(state.deviceRepo().loadVerified(2));
    // A copy, because the guide's own list is cleared next and refilled from this one in turn.
    // With 12 base steps, step index 12 is base step 0 again. The base must not be empty, as its
    // size is the divisor.
    const QList<GuideStep> base = guide.content.steps;
    guide.content.steps.clear();
    while (guide.content.steps.size() < 30)
        guide.content.steps.append(base.at(guide.content.steps.size() % base.size()));
    const ChatSessionModel fresh = blockingWait(state.sessionRepo().openForGuide(guide));

    // Every photo in the cache first: the measure is the page's, not the network's.
    int pending = 0;
    for (const GuideStep& step : guide.content.steps)
        for (const QString& url : step.images) {
            ++pending;
            // Counts down whether or not an image came, so a failed photo does not hold up the
            // wait. Repeated steps ask for the same address again, and each request is counted.
            images.load(QUrl(url), &app, [&pending](const std::optional<QImage>&) { --pending; });
        }
    settle([&pending] { return pending == 0; });

    std::vector<double> opening;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        TeardownScreen page(teardownDeps(state), guide, fresh, {.images = &images});
        page.resize(1280, 800);
        page.show();
        // Paints at once rather than through the event loop, so the sample covers construction,
        // layout and the first paint.
        page.repaint();
        opening.push_back(clock.nsecsElapsed() / 1e6);
        // Outside the sample: the page lives until its chat has a message, or for up to 3 s,
        // before the end of the loop body destroys it.
        settle([&page] { return !page.chat().messages().isEmpty(); }, 3000);
    }

    blockingWait(state.sessionRepo().updateStep(fresh.id, 1, false));
    // Read again after the update, so that the page starts from the changed session and not from
    // the older copy in fresh.
    const ChatSessionModel onStep1 = blockingWait(state.sessionRepo().openForGuide(guide));
    TeardownScreen page(teardownDeps(state), guide, onStep1, {.images = &images});
    page.resize(1280, 800);
    page.show();
    // The condition never holds, which makes this a plain 300 ms pause that keeps the work of
    // opening out of the first step sample.
    settle([] { return false; }, 300);
    std::vector<double> stepChange;
    for (int i = 0; i < runs; ++i) {
        TeardownController& steps = page.controller();
        QElapsedTimer clock;
        clock.start();
        // Thirty steps have 29 moves between them, so the direction turns every 29 runs: i = 0 to
        // 28 goes forward, 29 to 57 back. The last step turns back whatever i says.
        if (steps.isLastStep() || (i / 29) % 2 == 1)
            steps.back();
        else
            steps.next();
        auto* photo = page.findChild<PhotoFrame*>(QStringLiteral("stepPhoto"));
        // A missing photo frame never meets the condition, so the wait goes to its limit and the
        // sample shows it.
        settle([photo] { return photo && photo->photo()->state() == BrandedPhoto::State::Loaded; });
        page.repaint();
        stepChange.push_back(clock.nsecsElapsed() / 1e6);
        // Lets the step writer finish outside the sample, so that its work does not overlap the
        // next timed move.
        settle([&page] { return page.stepWriter()->isIdle(); }, 3000);
    }

    // Both reports run before the results are combined; calling them inside the && would skip the
    // second line after a miss.
    const bool a = report("step change, new step painted with its photo", stepChange, 16);
    const bool b = report("30-step guide opened, introduction painted", opening, 50);
    return a && b ? 0 : 1;
}
