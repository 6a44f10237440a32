// The settings page as the title bar's settings button opens it over the shell, with a
// signed-in account, after a manual update check and while the keyboard moves through it.
#include "shot_backend.h"
#include "shot_registry.h"

#include "data/offline/offline_guide_store.h"
#include "features/gate/gate_controller.h"
#include "features/settings/settings_screen.h"
#include "features/shell/title_bar.h"
#include "main/torvane_app.h"
#include "state/app_state.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>

namespace torv {
namespace {

// The window once the tool's server has answered the profile read, with the settings
// button of the title bar pressed.
TorvaneApp* settingsWindow(ShotContext& context, ShotBackend& backend)
{
    // The window has no owner yet; the caller passes it to backend.adopt(). It runs on the
    // backend's state, so both must come from the same ShotBackend.
    auto* root = new TorvaneApp(backend.state());
    root->resize(context.size);
    const GateController& gate = backend.state().gate();
    // The button is pressed only after the gate is ready, which takes a backend that answers the
    // profile read. That is why the callers ask for Server::ProfileRow.
    waitUntil([&gate] { return gate.state().gate == Gate::Ready; });
    if (auto* open = root->titleBar().findChild<QAbstractButton*>(QStringLiteral("settings")))
        open->click();
    return root;
}

SettingsScreen* page(TorvaneApp* root)
{
    // Gives null when the current page is of another type, for example when the settings button
    // was not found and nothing was opened. Callers check for that.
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
        // The timer fires after this function has returned, so the page is held by a QPointer,
        // which turns null if the page is deleted first. With `root` as context, the call is
        // dropped if the window goes.
        QPointer<SettingsScreen> shown = page(root);
        // Once the page has the keyboard: back arrow, then the switch.
        QTimer::singleShot(50, root, [shown] {
            if (!shown)
                return;
            // Focus starts on the page itself, so that the two Tabs count from a known place.
            shown->setFocus(Qt::OtherFocusReason);
            for (int i = 0; i < 2; ++i) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // Asked anew in each round: sendEvent delivers at once, so the first Tab has
                // already moved the focus and the second must go to the new widget. It is null
                // while nothing in the application has the focus.
                if (QWidget* focused = QApplication::focusWidget())
                    QApplication::sendEvent(focused, &tab);
            }
        });
        return backend.adopt(root);
    });

const ShotRegistration settingsStorage(
    ShotKind::Screen, "settings-storage",
    "settings page scrolled to Storage with one guide kept offline: the space and Clear",
    [](ShotContext& context) -> QWidget* {
        ShotBackend backend(context.preferences, ShotBackend::Session::SignedIn,
                            ShotBackend::Server::ProfileRow);
        // The guide is stored before the window is built, so that the settings page finds it when
        // it opens. Its twelve steps, "Step text 0" to "Step text 11", give it some content to
        // take up space.
        Guide guide;
        guide.source = QStringLiteral("verified");
        guide.id = 1;
        guide.title = QStringLiteral("Pixel 8");
        for (int i = 0; i < 12; ++i)
            guide.content.steps.append({.text = QStringLiteral("Step text ") + QString::number(i),
                                        .tools = {},
                                        .images = {}});
        backend.state().offlineGuides().saveGuide(guide);
        TorvaneApp* root = settingsWindow(context, backend);
        if (SettingsScreen* shown = page(root)) {
            if (auto* scroll = shown->findChild<QScrollArea*>(QStringLiteral("settingsScroll"))) {
                QWidget* row = shown->findChild<QWidget*>(QStringLiteral("offlineStorage"));
                // Scrolling goes by the row's position, which is settled only once the window has
                // been shown and laid out. Without the show and the short wait, the scroll area
                // could aim at a stale place.
                root->show();
                waitUntil([] { return false; }, 100);
                // Scrolls just far enough to bring the row into view, with a vertical margin of
                // 120 pixels and none sideways. If the row is not found, the page stays where it
                // is.
                if (row)
                    scroll->ensureWidgetVisible(row, 0, 120);
            }
        }
        return backend.adopt(root);
    });

} // namespace
} // namespace torv
