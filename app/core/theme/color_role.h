#pragma once

namespace torv {

// Every colour the app paints is one of these roles; the dark and light tables
// (torv_theme.cpp) give each role its value.
enum class ColorRole {
    Primary, // brand amber
    OnPrimary,
    Secondary, // teal
    OnSecondary,
    Error,
    OnError,
    Background, // page background (scaffold and canvas)
    Surface,    // surfaces and cards
    SurfaceVariant,
    InputFill,
    Text,
    Muted,
    Outline, // borders and dividers
    TooltipBackground,
    TooltipBorder,
    TooltipText,
    NoticeBackground, // floating notices
    NoticeBorder,
    NoticeText,
    TitleBarBackground,
    AmbientTop, // home backdrop gradient
    AmbientBottom,
    Warning, // warning banner accent
    Count
};

inline constexpr int kColorRoleCount = static_cast<int>(ColorRole::Count);

enum class ThemeMode { Dark, Light };
enum class Brightness { Dark, Light };

} // namespace torv
