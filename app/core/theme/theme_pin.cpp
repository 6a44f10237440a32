/*
 * Picks the theme for a widget: a dynamic property marks a pinned root, a walk up the parents
 * finds it, and a scoped object publishes the choice to the runtime while painting.
 */
#include "core/theme/theme_pin.h"

#include "core/theme/theme_runtime.h"

#include <QWidget>

namespace torv {
namespace {

constexpr const char* kPinProperty = "torvPinnedTheme";

const TorvTheme& pinnedDark()
{
    static const TorvTheme theme = TorvTheme::dark();
    return theme;
}

} // namespace

void ThemePin::pinDark(QWidget* root)
{
    root->setProperty(kPinProperty, true);
    root->setPalette(pinnedDark().palette());
}

const TorvTheme& ThemePin::themeFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kPinProperty).toBool())
            return pinnedDark();
        // Tested after the pin, so a window can itself be pinned, but a pin on its parent does not
        // reach it.
        if (w->isWindow())
            break;
    }
    return ThemeRuntime::instance().appTheme();
}

PaintingTheme::PaintingTheme(const QWidget* widget)
    : m_previous(ThemeRuntime::instance().m_painting)
{
    const TorvTheme& theme = ThemePin::themeFor(widget);
    // Null stands for the app theme. The destructor puts back the previous value, so scopes may
    // nest.
    ThemeRuntime::instance().m_painting =
        &theme == &ThemeRuntime::instance().appTheme() ? nullptr : &theme;
}

PaintingTheme::~PaintingTheme() { ThemeRuntime::instance().m_painting = m_previous; }

} // namespace torv
