#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QObject>

namespace torv {

class PreferencesStore;

// Owns the theme mode for the app's life (AppState::themeMode). Starts dark; a stored
// "theme" of exactly "light" makes it light. toggle() switches at once and then stores
// the new mode; a failed write keeps the switch for this run only.
class TORV_APP_EXPORT ThemeModeNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString kPreferenceKey = QStringLiteral("theme");

    explicit ThemeModeNotifier(PreferencesStore& preferences, QObject* parent = nullptr);

    ThemeMode mode() const { return m_mode; }

    // Returns whether the new mode was stored.
    bool toggle();

Q_SIGNALS:
    void changed(torv::ThemeMode mode);

private:
    void load();

    PreferencesStore& m_preferences;
    ThemeMode m_mode = ThemeMode::Dark;
};

} // namespace torv
