#include "main/app_main.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/version/app_version.h"
#include "main/backend_connection.h"
#include "main/link_events.h"
#include "main/torvane_app.h"
#include "main/window_edge_resize.h"
#include "main/window_options.h"
#include "services/backend/backend_client.h"
#include "services/links/app_links.h"
#include "services/links/auth_links.h"
#include "state/app_state.h"

#include <QApplication>
#include <QLocale>

namespace torv {

void prepareApplication(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Torvane AI"));
    QApplication::setApplicationVersion(appVersion());
    QLocale::setDefault(
        QLocale(QLocale::English, QLocale::UnitedStates)); // the only locale offered
    app.setQuitOnLastWindowClosed(true);

    // The app's own fonts before anything is laid out; the root applies the theme.
    loadAppFonts();
}

// Declared in the order they are built; destroyed in reverse.
struct RunningApp::Parts {
    explicit Parts(const AppPlatform& platform)
        : backend(connectBackend(&backendOwner))
        , state(AppEnvironment{preferences, backend, platform.updater})
        , root(state)
    {
    }

    SettingsPreferencesStore preferences;
    QObject backendOwner;
    // The backend client exists, with a previous run's session restored, before the root.
    BackendClient& backend;
    AppState state;
    TorvaneApp root;
};

RunningApp::RunningApp(const AppPlatform& platform, const StartObserver& observer)
{
    WindowOptions options;
    options.size = initialWindowSize(platform.primaryDisplay);

    m_parts = std::make_unique<Parts>(platform);
    TorvaneApp& root = m_parts->root;
    if (observer.firstFramePainted) {
        QObject::connect(&root, &TorvaneApp::firstFramePainted, &root,
                         [&root, painted = observer.firstFramePainted] { painted(root); });
    }

    // Shown and focused once the event loop runs.
    applyWindowOptions(root, options);
    new WindowEdgeResize(root);
    if (platform.links) {
        // Sign-in links go to the auth client; any link, or a later plain start, brings the
        // window to the front.
        routeAuthLinks(*platform.links, m_parts->backend.auth());
        new LinkEvents(*platform.links, *QCoreApplication::instance(), &root);
        QObject::connect(platform.links, &AppLinks::raiseRequested, &root,
                         [&root] { bringToFront(root); });
    }
    showWhenReady(root);
}

RunningApp::~RunningApp() = default;

QWidget& RunningApp::window() const { return m_parts->root; }

int RunningApp::exec()
{
    const int code = QApplication::exec();
    flushBackend(m_parts->backend);
    return code;
}

int runApp(int argc, char** argv) { return runApp(argc, argv, {}); }

int runApp(int argc, char** argv, const StartObserver& observer)
{
    QApplication app(argc, argv);
    prepareApplication(app);
    RunningApp window(AppPlatform{}, observer);
    return window.exec();
}

} // namespace torv
