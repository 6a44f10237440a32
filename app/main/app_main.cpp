#include "main/app_main.h"

#include "build_settings.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "main/app_version.h"
#include "main/backend_connection.h"
#include "main/link_events.h"
#include "main/torvane_app.h"
#include "main/window_edge_resize.h"
#include "main/window_options.h"
#include "main/window_size.h"
#include "services/backend/backend_client.h"
#include "services/links/app_links.h"
#include "services/links/auth_links.h"
#include "state/app_state.h"

#include <QApplication>
#include <QLocale>

namespace torv {

int runApp(int argc, char** argv) { return runApp(argc, argv, {}); }

int runApp(int argc, char** argv, const StartObserver& observer)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane AI"));
    QApplication::setApplicationVersion(appVersion());
    QLocale::setDefault(
        QLocale(QLocale::English, QLocale::UnitedStates)); // the only locale offered

    // Links the app is opened with; a later start hands its links over (the host's check).
    AppLinks links;
    if (observer.beforeWindow) {
        if (const std::optional<int> code = observer.beforeWindow(links))
            return *code;
    }
    new LinkEvents(links, app);

    // The app's own fonts before anything is laid out; the root applies the theme.
    loadAppFonts();

    WindowOptions options;
    options.size = initialWindowSize(queryPrimaryDisplay);

    // The backend client exists, with a previous run's session restored, before the root.
    SettingsPreferencesStore preferences;
    BackendClient& backend = connectBackend(&app);
    routeAuthLinks(links, backend.auth());

    AppState state(AppEnvironment{preferences, backend});
    TorvaneApp root(state);
    if (observer.firstFramePainted) {
        QObject::connect(&root, &TorvaneApp::firstFramePainted, &root,
                         [&root, &observer] { observer.firstFramePainted(root); });
    }

    // Shown and focused once the event loop runs.
    applyWindowOptions(root, options);
    new WindowEdgeResize(root);
    QObject::connect(&links, &AppLinks::raiseRequested, &root, [&root] { bringToFront(root); });
    showWhenReady(root);
    const int code = app.exec();
    flushBackend(backend);
    return code;
}

} // namespace torv
