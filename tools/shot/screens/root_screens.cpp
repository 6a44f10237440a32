// Screens of the window frame: the root as the app starts it.
#include "shot_backend.h"
#include "shot_registry.h"

#include "main/torvane_app.h"
#include "ui/common/floating_notice.h"

namespace torv {
namespace {

// The window as it opens with a stored session: the title bar above the splash, which stays
// while the tool's silent server holds the profile read.
QWidget* openingWindow(ShotContext& context)
{
    ShotBackend backend(context.preferences, ShotBackend::Session::SignedIn);
    return backend.adopt(new TorvaneApp(backend.state()));
}

const ShotRegistration rootScreen(ShotKind::Screen, "root",
                                  "the window as it opens: title bar above the splash",
                                  openingWindow);

const ShotRegistration
    noticeScreen(ShotKind::Screen, "notice", "a floating notice over the opening window",
                 [](ShotContext& context) -> QWidget* {
                     QWidget* root = openingWindow(context);
                     root->resize(context.size);
                     FloatingNotice::show(root, QStringLiteral("Checking for updates…"));
                     return root;
                 });

} // namespace
} // namespace torv
