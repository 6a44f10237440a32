/*
 * Holds the process-wide theme, dark until apply() is called, and pushes each new one to the
 * application.
 */
#include "core/theme/theme_runtime.h"

#include "core/theme/torv_style.h"

#include <QApplication>
#include <QWidget>

namespace torv {

ThemeRuntime& ThemeRuntime::instance()
{
    static ThemeRuntime runtime;
    return runtime;
}

ThemeRuntime::ThemeRuntime()
    : m_theme(TorvTheme::dark())
{
}

void ThemeRuntime::apply(const TorvTheme& theme)
{
    // Stored first, because the style reads the current theme while it is being installed.
    m_theme = theme;
    // Without a widget application the theme is only stored and announced.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (!m_styleInstalled) {
            QApplication::setStyle(new TorvStyle);
            m_styleInstalled = true;
        }
        QApplication::setPalette(theme.palette());
        // Custom painters do not depend on the palette alone: repaint them all.
        const auto widgets = QApplication::allWidgets();
        for (QWidget* w : widgets)
            w->update();
    }
    Q_EMIT changed();
}

} // namespace torv
