// Screens of the window frame: the root as the app starts it.
#include "shot_registry.h"

#include "main/root_parts.h"
#include "main/torvane_app.h"
#include "ui/common/floating_notice.h"

namespace torv {
namespace {

const ShotRegistration rootScreen(ShotKind::Screen, "root",
                                  "the window as it opens: title bar above the first page",
                                  [](ShotContext& context) -> QWidget* {
                                      return new TorvaneApp(context.state, appRootParts());
                                  });

const ShotRegistration
    noticeScreen(ShotKind::Screen, "notice", "a floating notice over the first page",
                 [](ShotContext& context) -> QWidget* {
                     QWidget* root = new TorvaneApp(context.state, appRootParts());
                     root->resize(context.size);
                     FloatingNotice::show(root, QStringLiteral("Checking for updates…"));
                     return root;
                 });

} // namespace
} // namespace torv
