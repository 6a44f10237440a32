#include "main/root_parts.h"

#include "main/placeholder_page.h"
#include "main/placeholder_title_bar.h"

namespace torv {

RootParts appRootParts()
{
    RootParts parts;
    parts.titleBar = [](RootContext& context) -> QWidget* { return new PlaceholderTitleBar(context.window); };
    parts.firstPage = [](RootContext&) -> QWidget* { return new PlaceholderPage; };
    return parts;
}

} // namespace torv
