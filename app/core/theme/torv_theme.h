#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"
#include "core/theme/component_styles.h"
#include "core/theme/text_styles.h"

#include <QColor>
#include <QPalette>

#include <array>

namespace torv {

// The colours a theme is built around; the rest of the role table derives from them.
struct ColorScheme {
    Brightness brightness;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surfaceVariant;
};

// One complete theme: colour roles, text scale and component styles.
class TORV_APP_EXPORT TorvTheme {
public:
    static TorvTheme light();
    static TorvTheme dark();
    static TorvTheme forMode(ThemeMode mode);

    Brightness brightness() const { return m_brightness; }
    bool isDark() const { return m_brightness == Brightness::Dark; }

    QColor color(ColorRole role) const { return m_colors[static_cast<size_t>(role)]; }
    // The colour of a text style; `inherited` for styles that take the surrounding colour.
    QColor textColor(TextStyle style, const QColor& inherited = {}) const;
    QFont font(TextStyle style) const { return makeFont(style); }
    const ComponentStyles& styles() const { return m_styles; }

    // The palette stock widgets read.
    QPalette palette() const;

private:
    // The common builder: a scheme and six colours, in this order.
    static TorvTheme base(const ColorScheme& scheme, const QColor& outline, const QColor& card,
                          const QColor& inputFill, const QColor& background, const QColor& text,
                          const QColor& muted);

    Brightness m_brightness = Brightness::Dark;
    std::array<QColor, kColorRoleCount> m_colors;
    ComponentStyles m_styles;
};

// `colour` with its alpha replaced by `opacity` (0..1) of full.
QColor withOpacity(QColor colour, qreal opacity);

} // namespace torv
