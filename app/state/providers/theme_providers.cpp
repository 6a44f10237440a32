/*
 * Supplies the theme mode notifier, whose factory builds it on preferences().
 */
#include "features/settings/theme_mode_notifier.h"
#include "state/app_state.h"

namespace torv {

ThemeModeNotifier& AppState::themeMode()
{
    return lazy(m_themeMode, [this] { return std::make_shared<ThemeModeNotifier>(preferences()); });
}

} // namespace torv
