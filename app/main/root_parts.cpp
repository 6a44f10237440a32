#include "main/root_parts.h"

#include "main/placeholder_page.h"
#include "main/placeholder_title_bar.h"

namespace torv {

// The two places the shell plugs into the root: the title bar above the navigator and
// the navigator's first page (the update gate, which shows the app shell).
RootParts appRootParts()
{
    RootParts parts;
    parts.titleBar = [](RootContext& context) -> QWidget* { return new PlaceholderTitleBar(context.window); };
    parts.firstPage = [](RootContext&) -> QWidget* { return new PlaceholderPage; };
    return parts;
}

} // namespace torv
