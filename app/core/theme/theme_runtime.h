#pragma once

#include "core/app_export.h"
#include "core/theme/torv_theme.h"

#include <QObject>

namespace torv {

// The theme in use. Like the application palette it is process-wide: painters read it at
// paint time, so switching it repaints everything in the new colours.
class TORV_APP_EXPORT ThemeRuntime : public QObject {
    Q_OBJECT
public:
    static ThemeRuntime& instance();

    // The app's theme, or while a widget of a pinned look paints, that look (see ThemePin).
    const TorvTheme& current() const { return m_painting ? *m_painting : m_theme; }
    // The app's theme, also while a pinned look paints.
    const TorvTheme& appTheme() const { return m_theme; }

    // Installs the app style once and makes `theme` current: the application palette
    // follows and every widget repaints.
    void apply(const TorvTheme& theme);

Q_SIGNALS:
    void changed();

private:
    friend class PaintingTheme;
    ThemeRuntime();
    TorvTheme m_theme;
    const TorvTheme* m_painting = nullptr;
    bool m_styleInstalled = false;
};

inline const TorvTheme& currentTheme() { return ThemeRuntime::instance().current(); }

} // namespace torv
