#include "main/root_parts.h"

#include "features/shell/app_shell.h"
#include "features/shell/coming_soon_page.h"
#include "features/shell/title_bar.h"
#include "main/navigator.h"
#include "main/placeholder_page.h"
#include "main/placeholder_title_bar.h"
#include "state/app_state.h"

namespace torv {
namespace {

// Pushes a stand-in page until the real one is part of the build.
std::function<void()> pushComingSoon(Navigator& navigator, const QString& title)
{
    QPointer<Navigator> target(&navigator);
    return [target, title] {
        if (target)
            target->push(new ComingSoonPage(title, *target));
    };
}

} // namespace

// The two places the shell plugs into the root: the title bar above the navigator and
// the navigator's first page (the update gate, which shows the app shell).
RootParts appRootParts()
{
    RootParts parts;
    parts.titleBar = [](RootContext& context) -> QWidget* {
        if (!context.state.backend())
            return new PlaceholderTitleBar(context.window);
        TitleBarActions actions;
        actions.openInvoiceStudio =
            pushComingSoon(context.navigator, QStringLiteral("Invoice Studio"));
        actions.openSettings = pushComingSoon(context.navigator, QStringLiteral("Settings"));
        return new TitleBar(context.state.gate(), context.window, actions);
    };
    parts.firstPage = [](RootContext& context) -> QWidget* {
        if (!context.state.backend())
            return new PlaceholderPage;
        return new AppShell(context.state);
    };
    return parts;
}

} // namespace torv
