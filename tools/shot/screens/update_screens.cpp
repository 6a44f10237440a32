// The update gate: the optional-update dialog over the app, and the full-page update screen
// in each phase that blocks the app.
#include "shot_backend.h"
#include "shot_registry.h"

#include "features/shell/app_shell.h"
#include "features/update/update_controller.h"
#include "features/update/update_gate.h"
#include "state/app_state.h"
#include "state/screen_deps.h"

namespace torv {
namespace {

// Describes one release, either offered or required. `available` is true in both cases, while
// `updateAvailable` and `mandatory` are always opposites, so a release is never marked as both.
UpdateInfo release(bool mandatory)
{
    UpdateInfo info;
    info.available = true;
    info.updateAvailable = !mandatory;
    info.mandatory = mandatory;
    info.latestVersion = QStringLiteral("1.2.0");
    info.releaseTitle = QStringLiteral("Torvane AI 1.2 — sharper guides");
    info.releaseNotes =
        QStringLiteral("• Step photos load twice as fast on slow connections.\n"
                       "• The repair coach remembers the device you are working on.\n"
                       "• Invoice Studio adds the thermal receipt template.\n"
                       "• Fixes a crash when a guide had no tools listed.");
    info.size = 48'000'000;
    // 64 characters, the length of a SHA-256 written in hex.
    info.sha256 = QString(64, u'a');
    return info;
}

// The gate showing `state`, with the real shell behind it for the states that do not block.
QWidget* gate(ShotContext& context, const UpdateState& state)
{
    // Lives only until the end of this function. Without a session the shell behind the dialog
    // shows the sign-in page.
    ShotBackend backend(context.preferences, ShotBackend::Session::None);
    AppState& app = backend.state();
    // The gate is given a function that builds the shell, not a finished one. It captures the app
    // state by reference, which stays valid after the return because adopt() hands the state to
    // the gate. The actions are left empty, so no updater stands behind the buttons.
    auto* shown =
        new UpdateGate(state, UpdateActions{}, [&app] { return new AppShell(shellDeps(app)); });
    shown->resize(context.size);
    waitUntil([] { return false; }, 300); // the dialog opens after the first frame
    // Must be reached before the backend goes out of scope: its destructor would otherwise delete
    // the state the shell is using.
    return backend.adopt(shown);
}

// Builds the state directly, without an update controller, so each phase can be shown without a
// download. Progress is a fraction from 0 to 1, and the error is left empty except in the failed
// phases.
UpdateState phase(UpdatePhase p, bool mandatory, double progress = 0.0,
                  std::optional<QString> error = std::nullopt)
{
    return {.phase = p, .info = release(mandatory), .progress = progress, .error = error};
}

// Not mandatory, so the gate offers the update over the shell and the wait in gate() gives the
// dialog time to open.
const ShotRegistration optional(ShotKind::Screen, "update-optional",
                                "optional update offered in a dialog over the sign-in page",
                                [](ShotContext& context) {
                                    return gate(context, phase(UpdatePhase::Optional, false));
                                });

const ShotRegistration mandatory(ShotKind::Screen, "update-mandatory",
                                 "a required update found, about to download",
                                 [](ShotContext& context) {
                                     return gate(context, phase(UpdatePhase::Mandatory, true));
                                 });

// 0.37 of the whole is shown as 37 %.
const ShotRegistration
    downloading(ShotKind::Screen, "update-downloading", "a required update downloading, 37 % done",
                [](ShotContext& context) {
                    return gate(context, phase(UpdatePhase::Downloading, true, 0.37));
                });

// Progress stays at 0 when the size is not known, which the page shows as a sweeping bar. The
// release is optional here, yet the download still takes the full page.
const ShotRegistration
    downloadingUnknown(ShotKind::Screen, "update-downloading-unknown",
                       "an optional update downloading without a known size: sweeping bar, 0%",
                       [](ShotContext& context) {
                           return gate(context, phase(UpdatePhase::Downloading, false, 0.0));
                       });

const ShotRegistration installing(ShotKind::Screen, "update-installing",
                                  "the update installing before the restart",
                                  [](ShotContext& context) {
                                      return gate(context, phase(UpdatePhase::Installing, true));
                                  });

// The release is optional, so the user may put it off: this is what adds Later next to Try again.
const ShotRegistration
    errorOptional(ShotKind::Screen, "update-error-optional",
                  "a failed optional download: Try again and Later", [](ShotContext& context) {
                      return gate(context, phase(UpdatePhase::Error, false, 0.0,
                                                 UpdateController::kDownloadFailed));
                  });

// Progress is 1.0 because the download was complete and it was the installation that failed. A
// required release leaves no way to put it off.
const ShotRegistration
    errorMandatory(ShotKind::Screen, "update-error-mandatory",
                   "a failed required installation: Try again only", [](ShotContext& context) {
                       return gate(context, phase(UpdatePhase::Error, true, 1.0,
                                                  UpdateController::kInstallFailed));
                   });

const ShotRegistration relocate(
    ShotKind::Screen, "update-relocate", "the app must be moved before it can update",
    [](ShotContext& context) { return gate(context, phase(UpdatePhase::RelocateRequired, true)); });

} // namespace
} // namespace torv
