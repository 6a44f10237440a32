/*
 * Builds fonts from a fixed table of text styles, or from a size and weight given directly,
 * converting pixels to points by the primary screen's density.
 */
#include "core/theme/text_styles.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>

namespace torv {

namespace {

// Rounds down to the nearest weight used here: 650 gives DemiBold, and anything below 500 gives
// Normal.
QFont::Weight toQtWeight(int css)
{
    if (css >= 700)
        return QFont::Bold;
    if (css >= 600)
        return QFont::DemiBold;
    if (css >= 500)
        return QFont::Medium;
    return QFont::Normal;
}

qreal logicalDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    // Without a screen, 96 dots per inch is assumed.
    return 96.0;
}

} // namespace

const TextStyleSpec& textStyleSpec(TextStyle style)
{
    // The enum value is the index, so the rows must keep the order of TextStyle.
    static const std::array<TextStyleSpec, 11> specs = {{
        {34, 700, -0.8, 1.15, ColorRole::Text}, // DisplaySmall
        {24, 700, -0.4, 0, ColorRole::Text},    // HeadlineMedium
        {20, 600, 0, 0, ColorRole::Text},       // HeadlineSmall
        {17, 600, 0, 0, ColorRole::Text},       // TitleLarge
        {15, 600, 0, 0, ColorRole::Text},       // TitleMedium
        {13, 600, 0, 0, ColorRole::Muted},      // TitleSmall
        {15, 400, 0, 1.55, ColorRole::Text},    // BodyLarge
        {14, 400, 0, 1.5, ColorRole::Muted},    // BodyMedium
        {12, 400, 0, 1.4, ColorRole::Muted},    // BodySmall
        {14, 600, 0, 0, std::nullopt},          // LabelLarge
        {11, 600, 0.6, 0, ColorRole::Muted},    // LabelSmall
    }};
    return specs[static_cast<size_t>(style)];
}

QFont makeFont(qreal px, int weight, qreal letterSpacing, const char* family)
{
    QFont font(QString::fromLatin1(family));
    // QFont takes whole pixels only; points keep fractional sizes such as 12.5 exact.
    font.setPointSizeF(px * 72.0 / logicalDpi());
    font.setWeight(toQtWeight(weight));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont makeFont(TextStyle style)
{
    const TextStyleSpec& spec = textStyleSpec(style);
    return makeFont(spec.size, spec.weight, spec.letterSpacing);
}

} // namespace torv
