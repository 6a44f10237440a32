/*
 * Builds the dark and light colour tables. dark() and light() each pass base() a ColorScheme and
 * six more colours; base() then fills the table by ColorRole, adding the shared brand colours and
 * the ones extrasFor() picks by brightness. textColor() and palette() only read that table, so a
 * colour changed here reaches both. Component styles keep their defaults, so the two themes differ
 * in colours and brightness alone.
 */
#include "core/theme/torv_theme.h"

namespace torv {

namespace {

// Keeps the alpha in the top byte, which the QColor(QRgb) constructor would drop. The translucent
// fills in base() need it: 0x26FBBF24 has alpha 0x26, 38 of 255 or about 15 %.
QColor rgba(QRgb value) { return QColor::fromRgba(value); }

// The brand colours, the same in both themes.
const QColor kAmber = rgba(0xFFF5A524);
const QColor kOnAmber = rgba(0xFF1A1205);
const QColor kTeal = rgba(0xFF3BA99C);
const QColor kRed = rgba(0xFFF87171);
const QColor kWhite = rgba(0xFFFFFFFF);
// Text on the red fill (a destructive button, the listening badge): white on this red reads at
// 2.8:1 only, this dark red-black at 7:1.
const QColor kOnRed = rgba(0xFF2A0909);
// Dark surfaces that stay dark in the light theme too (tooltips, notices, the brand panel).
const QColor kInk = rgba(0xFF0B0E13);
const QColor kInkRaised = rgba(0xFF11161D);
const QColor kInkText = rgba(0xFFE8EDF4);
const QColor kInkMuted = rgba(0xFF9AA7B4);
const QColor kPopup = rgba(0xFF1D2530);
const QColor kPopupBorder = rgba(0xFF2F3B4A);

const QColor kVeryEasy = rgba(0xFF4ADE80);
const QColor kEasy = rgba(0xFFA3E635);
const QColor kModerate = rgba(0xFFFACC15);
const QColor kHard = rgba(0xFFFB923C);
const QColor kUnrated = rgba(0xFF5C6875);
// The unrated grey as text: the same hue, light enough for 4.5:1 on the dark page and cards.
const QColor kUnratedOnDark = rgba(0xFF8E9AA7);

// Colours that depend on brightness but are not among the builder's six.
struct BrightnessExtras {
    QColor ambientTop;
    QColor controlBorder;
    // Brand hues as text and thin lines, in the order of the *Ink roles. On light surfaces
    // each is the same hue darkened until it reaches 4.5:1, also on its own 16 % tint.
    std::array<QColor, 9> ink;
};

// The ink lists are read by position: entry 0 is PrimaryInk, entry 8 DifficultyUnratedInk. Entries
// 2 and 7 hold the same red within each table, for errors and very hard. A reordered list still
// compiles but gives roles each other's colour.
BrightnessExtras extrasFor(Brightness brightness)
{
    if (brightness == Brightness::Dark)
        return {rgba(0xFF0C1017),
                rgba(0xFF8794A2),
                {kAmber, kTeal, kRed, kVeryEasy, kEasy, kModerate, kHard, kRed, kUnratedOnDark}};
    return {rgba(0xFFF6F8FC),
            rgba(0xFF5E6B78),
            {rgba(0xFF7F5005), rgba(0xFF256B62), rgba(0xFFC40A0A), rgba(0xFF157538),
             rgba(0xFF4C710E), rgba(0xFF7B6303), rgba(0xFFA04A03), rgba(0xFFC40A0A),
             rgba(0xFF545F6B)}};
}

// The initialiser is positional, so it has to follow the member order of ColorScheme; white lands
// in onSecondary, the text on teal.
ColorScheme schemeFor(Brightness brightness, QRgb surfaceVariant)
{
    return ColorScheme{
        brightness, kAmber, kOnAmber, kTeal, kWhite, kRed, kOnRed, rgba(surfaceVariant),
    };
}

// base() casts a list index to a role, so the *Ink roles must stay contiguous, with PrimaryInk
// first and DifficultyUnratedInk last. This compares the counts only; the order is up to whoever
// edits the lists.
static_assert(static_cast<int>(ColorRole::DifficultyUnratedInk) -
                      static_cast<int>(ColorRole::PrimaryInk) + 1 ==
                  std::tuple_size_v<decltype(BrightnessExtras::ink)>,
              "one ink per *Ink role");

} // namespace

// Replaces the alpha instead of multiplying it, so a translucent colour can become more opaque.
// The clamp turns 1.2 into 1.0, since setAlphaF() accepts only 0 to 1.
QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(qBound<qreal>(0.0, opacity, 1.0)));
    return colour;
}

TorvTheme TorvTheme::dark()
{
    return base(schemeFor(Brightness::Dark, 0xFF11161D),
                rgba(0xFF232C38),  // outline
                rgba(0xFF171E27),  // card
                rgba(0xFF11161D),  // input fill
                rgba(0xFF0B0E13),  // page background
                rgba(0xFFE8EDF4),  // text
                rgba(0xFF9AA7B4)); // muted text
}

TorvTheme TorvTheme::light()
{
    // The same six colours as the dark table, in its order.
    return base(schemeFor(Brightness::Light, 0xFFE9EDF2), rgba(0xFFDCE3EB), kWhite, kWhite,
                rgba(0xFFF2F4F8), rgba(0xFF16212C), rgba(0xFF4C5B6A));
}

// Any mode other than Light gives the dark theme, so a mode added to the enum lands there unless
// it is handled here.
TorvTheme TorvTheme::forMode(ThemeMode mode) { return mode == ThemeMode::Light ? light() : dark(); }

// The six colours share one type, so a swapped pair still compiles; both callers must keep this
// order. A role that gets no set() call here and is not among the inks stays a default QColor,
// which is invalid.
TorvTheme TorvTheme::base(const ColorScheme& scheme, const QColor& outline, const QColor& card,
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
    set(ColorRole::ControlBorder, extrasFor(scheme.brightness).controlBorder);
    // Tooltips and notices are dark in both themes.
    set(ColorRole::TooltipBackground, kPopup);
    set(ColorRole::TooltipBorder, kPopupBorder);
    set(ColorRole::TooltipText, kInkText);
    set(ColorRole::NoticeBackground, kPopup);
    set(ColorRole::NoticeBorder, kPopupBorder);
    set(ColorRole::NoticeText, kInkText);
    set(ColorRole::TitleBarBackground, scheme.surfaceVariant);
    set(ColorRole::AmbientTop, extrasFor(scheme.brightness).ambientTop);
    set(ColorRole::AmbientBottom, background);
    set(ColorRole::AmbientDot, kWhite);
    set(ColorRole::Warning, rgba(0xFFFBBF24));
    set(ColorRole::WarningFill, rgba(0x26FBBF24));
    set(ColorRole::BrandPanelTop, kInkRaised);
    set(ColorRole::BrandPanelBottom, kInk);
    set(ColorRole::TextOnDark, kInkText);
    set(ColorRole::MutedOnDark, kInkMuted);
    set(ColorRole::PhotoTagFill, kInk);
    set(ColorRole::OnPhoto, kWhite);
    set(ColorRole::Watermark, rgba(0x1FFFFFFF));
    set(ColorRole::DifficultyVeryEasy, kVeryEasy);
    set(ColorRole::DifficultyEasy, kEasy);
    set(ColorRole::DifficultyModerate, kModerate);
    set(ColorRole::DifficultyHard, kHard);
    set(ColorRole::DifficultyVeryHard, kRed);
    set(ColorRole::DifficultyUnrated, kUnrated);
    // Binding to a member of the returned temporary keeps the whole BrightnessExtras alive until
    // base() returns, so the loop reads a live array.
    const auto& ink = extrasFor(scheme.brightness).ink;
    for (size_t i = 0; i < ink.size(); ++i)
        set(static_cast<ColorRole>(static_cast<size_t>(ColorRole::PrimaryInk) + i), ink[i]);
    return theme;
}

QColor TorvTheme::textColor(TextStyle style, const QColor& inherited) const
{
    // Without `inherited`, a style that has no colour of its own yields an invalid QColor.
    const auto& role = textStyleSpec(style).color;
    return role ? color(*role) : inherited;
}

QPalette TorvTheme::palette() const
{
    QPalette p;
    const QColor text = color(ColorRole::Text);
    const QColor muted = color(ColorRole::Muted);
    // setColor() without a group writes the active, inactive and disabled groups alike, so the
    // disabled overrides have to come last.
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
    // Disabled text is the muted colour at alpha 0.6, 153 of 255. Placeholder text is not in this
    // list, so it keeps the hint opacity in disabled widgets too.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, withOpacity(muted, 0.6));
    return p;
}

} // namespace torv
