#include "features/settings/theme_mode_notifier.h"

#include "core/prefs/preferences_store.h"

namespace torv {

ThemeModeNotifier::ThemeModeNotifier(PreferencesStore& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    // The store answers at once, so the mode is known before the first frame.
    load();
}

void ThemeModeNotifier::load()
{
    if (m_preferences.value(kPreferenceKey) == QStringLiteral("light"))
        m_mode = ThemeMode::Light;
}

bool ThemeModeNotifier::toggle()
{
    m_mode = m_mode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark;
    Q_EMIT changed(m_mode);
    return m_preferences.setValue(kPreferenceKey, m_mode == ThemeMode::Light
                                                      ? QStringLiteral("light")
                                                      : QStringLiteral("dark"));
}

} // namespace torv
