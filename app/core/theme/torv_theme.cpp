#include "core/theme/torv_theme.h"

#include "core/theme/torv_colors.h"

namespace torv {

namespace {

QColor rgba(QRgb value) { return QColor::fromRgba(value); }

// Colours that depend on brightness but are not among the builder's six.
struct BrightnessExtras {
    QColor ambientTop;
};

BrightnessExtras extrasFor(Brightness brightness)
{
    if (brightness == Brightness::Dark)
        return {rgba(0xFF0C1017)};
    return {rgba(0xFFF6F8FC)};
}

ColorScheme schemeFor(Brightness brightness, QRgb surfaceVariant)
{
    return ColorScheme{
        brightness,          TorvColors::amber(), rgba(0xFF1A1205),    TorvColors::teal(),
        TorvColors::white(), TorvColors::red(),   TorvColors::white(), rgba(surfaceVariant),
    };
}

} // namespace

QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(qBound<qreal>(0.0, opacity, 1.0)));
    return colour;
}

TorvTheme TorvTheme::dark()
{
    return _base(schemeFor(Brightness::Dark, 0xFF11161D),
                 rgba(0xFF232C38),  // outline
                 rgba(0xFF171E27),  // card
                 rgba(0xFF11161D),  // input fill
                 rgba(0xFF0B0E13),  // page background
                 rgba(0xFFE8EDF4),  // text
                 rgba(0xFF9AA7B4)); // muted text
}

TorvTheme TorvTheme::light()
{
    return _base(schemeFor(Brightness::Light, 0xFFE9EDF2), rgba(0xFFDCE3EB), TorvColors::white(),
                 TorvColors::white(), rgba(0xFFF2F4F8), rgba(0xFF16212C), rgba(0xFF4C5B6A));
}

TorvTheme TorvTheme::forMode(ThemeMode mode) { return mode == ThemeMode::Light ? light() : dark(); }

TorvTheme TorvTheme::_base(const ColorScheme& scheme, const QColor& outline, const QColor& card,
                           const QColor& inputFill, const QColor& background, const QColor& text,
                           const QColor& muted)
{
    TorvTheme theme;
    theme.m_brightness = scheme.brightness;
    auto set = [&theme](ColorRole role, const QColor& colour) {
        theme.m_colors[static_cast<size_t>(role)] = colour;
    };
    set(ColorRole::Primary, scheme.primary);
    set(ColorRole::OnPrimary, scheme.onPrimary);
    set(ColorRole::Secondary, scheme.secondary);
    set(ColorRole::OnSecondary, scheme.onSecondary);
    set(ColorRole::Error, scheme.error);
    set(ColorRole::OnError, scheme.onError);
    set(ColorRole::Background, background);
    set(ColorRole::Surface, card);
    set(ColorRole::SurfaceVariant, scheme.surfaceVariant);
    set(ColorRole::InputFill, inputFill);
    set(ColorRole::Text, text);
    set(ColorRole::Muted, muted);
    set(ColorRole::Outline, outline);
    // Tooltips and notices are dark in both themes.
    set(ColorRole::TooltipBackground, rgba(0xFF1D2530));
    set(ColorRole::TooltipBorder, rgba(0xFF2F3B4A));
    set(ColorRole::TooltipText, rgba(0xFFE8EDF4));
    set(ColorRole::NoticeBackground, rgba(0xFF1D2530));
    set(ColorRole::NoticeBorder, rgba(0xFF2F3B4A));
    set(ColorRole::NoticeText, rgba(0xFFE8EDF4));
    set(ColorRole::TitleBarBackground, scheme.surfaceVariant);
    set(ColorRole::AmbientTop, extrasFor(scheme.brightness).ambientTop);
    set(ColorRole::AmbientBottom, background);
    set(ColorRole::Warning, TorvColors::warning());
    return theme;
}

QColor TorvTheme::textColor(TextStyle style, const QColor& inherited) const
{
    const auto& role = textStyleSpec(style).color;
    return role ? color(*role) : inherited;
}

QPalette TorvTheme::palette() const
{
    QPalette p;
    const QColor text = color(ColorRole::Text);
    const QColor muted = color(ColorRole::Muted);
    p.setColor(QPalette::Window, color(ColorRole::Background));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, color(ColorRole::InputFill));
    p.setColor(QPalette::AlternateBase, color(ColorRole::SurfaceVariant));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, color(ColorRole::Surface));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, color(ColorRole::Error));
    p.setColor(QPalette::Highlight, color(ColorRole::Primary));
    p.setColor(QPalette::HighlightedText, color(ColorRole::OnPrimary));
    p.setColor(QPalette::Link, color(ColorRole::Primary));
    p.setColor(QPalette::LinkVisited, color(ColorRole::Primary));
    p.setColor(QPalette::PlaceholderText, withOpacity(muted, m_styles.input.hintOpacity));
    p.setColor(QPalette::ToolTipBase, color(ColorRole::TooltipBackground));
    p.setColor(QPalette::ToolTipText, color(ColorRole::TooltipText));
    p.setColor(QPalette::Light, color(ColorRole::Surface));
    p.setColor(QPalette::Midlight, color(ColorRole::Outline));
    p.setColor(QPalette::Mid, color(ColorRole::Outline));
    p.setColor(QPalette::Dark, color(ColorRole::Outline));
    p.setColor(QPalette::Shadow, color(ColorRole::Background));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withOpacity(muted, 0.6));
    return p;
}

} // namespace torv
