#pragma once

namespace torv {

// Every colour the app paints is one of these roles; the dark and light tables
// (torv_theme.cpp) give each role its value. Widgets never name a colour themselves.
enum class ColorRole {
    Primary, // brand amber
    OnPrimary,
    Secondary, // teal
    OnSecondary,
    Error, // red
    OnError,
    Background, // page background (scaffold and canvas)
    Surface,    // surfaces and cards
    SurfaceVariant,
    InputFill,
    Text,
    Muted,
    Outline, // borders and dividers
    // The border of a control the user must not miss (the checkbox): 4.5:1 against the page
    // and cards, where Outline is only a faint divider.
    ControlBorder,
    TooltipBackground,
    TooltipBorder,
    TooltipText,
    NoticeBackground, // floating notices
    NoticeBorder,
    NoticeText,
    TitleBarBackground,
    AmbientTop, // home backdrop gradient
    AmbientBottom,
    AmbientDot, // the backdrop's dot grid, before its opacity
    Warning,    // warning banner accent
    WarningFill,
    BrandPanelTop, // the sign-in page's brand panel, dark in both themes
    BrandPanelBottom,
    TextOnDark, // text on a surface that stays dark in both themes
    MutedOnDark,
    PhotoTagFill, // the brand tag on photos, before its opacity
    OnPhoto,      // the brand tag's border and name, before their opacity
    Watermark,    // the watermark text over photos
    DifficultyVeryEasy,
    DifficultyEasy,
    DifficultyModerate,
    DifficultyHard, // "difficult" and "hard"
    DifficultyVeryHard,
    DifficultyUnrated,
    // The same hues as text, icons or thin lines. The light theme darkens them so they read
    // on light surfaces (4.5:1); fills keep the brand colours above.
    PrimaryInk,
    SecondaryInk,
    ErrorInk,
    DifficultyVeryEasyInk,
    DifficultyEasyInk,
    DifficultyModerateInk,
    DifficultyHardInk,
    DifficultyVeryHardInk,
    DifficultyUnratedInk,
    Count
};

inline constexpr int kColorRoleCount = static_cast<int>(ColorRole::Count);

enum class ThemeMode { Dark, Light };
enum class Brightness { Dark, Light };

} // namespace torv
