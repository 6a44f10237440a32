// The settings page as the title bar's settings button opens it over the shell, with a
// signed-in account, after a manual update check and while the keyboard moves through it.
#include "shot_backend.h"
#include "shot_registry.h"

#include "features/settings/settings_screen.h"
#include "features/shell/title_bar.h"
#include "main/navigator.h"
#include "main/torvane_app.h"
#include "state/app_state.h"
#include "state/gate_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace torv {
namespace {

// The window once the tool's server has answered the profile read, with the settings
// button of the title bar pressed.
TorvaneApp* settingsWindow(ShotContext& context, ShotBackend& backend)
{
    auto* root = new TorvaneApp(backend.state());
    root->resize(context.size);
    const GateController& gate = backend.state().gate();
    waitUntil([&gate] { return gate.state().gate == Gate::Ready; });
    if (auto* open = root->titleBar().findChild<QAbstractButton*>(QStringLiteral("settings")))
        open->click();
    return root;
}

SettingsScreen* page(TorvaneApp* root)
{
    return qobject_cast<SettingsScreen*>(root->navigator().currentPage());
}

const ShotRegistration settings(ShotKind::Screen, "settings",
                                "settings page over the shell, signed in",
                                [](ShotContext& context) -> QWidget* {
                                    ShotBackend backend(context.preferences,
                                                        ShotBackend::Session::SignedIn,
                                                        ShotBackend::Server::ProfileRow);
                                    return backend.adopt(settingsWindow(context, backend));
                                });

const ShotRegistration settingsChecked(
    ShotKind::Screen, "settings-checked",
    "settings page after \"Check for updates\": the check's outcome as a notice",
    [](ShotContext& context) -> QWidget* {
        ShotBackend backend(context.preferences, ShotBackend::Session::SignedIn,
                            ShotBackend::Server::ProfileRow);
        TorvaneApp* root = settingsWindow(context, backend);
        if (SettingsScreen* shown = page(root)) {
            if (auto* check = shown->findChild<QAbstractButton*>(QStringLiteral("checkForUpdates")))
                check->click();
        }
        waitUntil([] { return false; }, 300); // the notice fades in
        return backend.adopt(root);
    });

const ShotRegistration settingsKeyboard(
    ShotKind::Screen, "settings-keyboard",
    "settings page after Tab moved the keyboard to the dark-mode switch: its focus ring",
    [](ShotContext& context) -> QWidget* {
        ShotBackend backend(context.preferences, ShotBackend::Session::SignedIn,
                            ShotBackend::Server::ProfileRow);
        TorvaneApp* root = settingsWindow(context, backend);
        QPointer<SettingsScreen> shown = page(root);
        // Once the page has the keyboard: back arrow, then the switch.
        QTimer::singleShot(50, root, [shown] {
            if (!shown)
                return;
            shown->setFocus(Qt::OtherFocusReason);
            for (int i = 0; i < 2; ++i) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                if (QWidget* focused = QApplication::focusWidget())
                    QApplication::sendEvent(focused, &tab);
            }
        });
        return backend.adopt(root);
    });

} // namespace
} // namespace torv
