// Screens of the window frame: the root as the app starts it.
#include "shot_registry.h"

#include "main/root_parts.h"
#include "main/torvane_app.h"

namespace torv {
namespace {

const ShotRegistration rootScreen(ShotKind::Screen, "root", "the window as it opens: title bar above the first page",
                                  [](ShotContext& context) -> QWidget* {
                                      return new TorvaneApp(context.state, appRootParts());
                                  });

} // namespace
} // namespace torv
