#include "main/app_main.h"

#include "build_settings.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "main/backend_connection.h"
#include "main/root_parts.h"
#include "main/torvane_app.h"
#include "main/window_edge_resize.h"
#include "main/window_options.h"
#include "main/window_size.h"
#include "state/app_state.h"

#include <QApplication>
#include <QLocale>

namespace torv {

int runApp(int argc, char** argv) { return runApp(argc, argv, {}); }

int runApp(int argc, char** argv, const StartObserver& observer)
{
    // 1. Bind the UI toolkit to the platform.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane AI"));
    QApplication::setApplicationVersion(QString::fromLatin1(build::appVersion));
    QLocale::setDefault(
        QLocale(QLocale::English, QLocale::UnitedStates)); // the only locale offered

    // 2. Ready the window side: the app's own fonts (the theme is applied by the root).
    loadAppFonts();

    // 3. The initial size, from the primary display.
    WindowOptions options;
    options.size = initialWindowSize(queryPrimaryDisplay);

    // 5. The backend connection (a previous run's session is restored here).
    SettingsPreferencesStore preferences;
    const BackendConnection backend = connectBackend(preferences, &app);

    // 6. The root inside the one state container.
    AppState state(AppEnvironment{&preferences, backend.client});
    TorvaneApp root(state, appRootParts());
    if (observer.firstFramePainted) {
        QObject::connect(&root, &TorvaneApp::firstFramePainted, &root,
                         [&root, &observer] { observer.firstFramePainted(root); });
    }

    // 4. The window options; shown and focused once the event loop runs.
    applyWindowOptions(root, options);
    new WindowEdgeResize(root);
    showWhenReady(root);
    const int code = app.exec();
    flushBackend(backend);
    return code;
}

} // namespace torv
