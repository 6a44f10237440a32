#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QFont>

#include <optional>

namespace torv {

enum class TextStyle {
    DisplaySmall,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelSmall,
};

struct TextStyleSpec {
    qreal size = 14;
    int weight = 400;               // CSS weight: 400 regular, 600 semibold, 700 bold
    qreal letterSpacing = 0;        // logical pixels
    qreal lineHeight = 0;           // multiple of the size; 0 = the font's own
    std::optional<ColorRole> color; // empty: inherited from the surrounding text
};

TORV_APP_EXPORT const TextStyleSpec& textStyleSpec(TextStyle style);

// Font families shipped with the app.
inline constexpr const char* kSansFamily = "Inter";
inline constexpr const char* kMonoFamily = "JetBrains Mono";

// A font of `px` logical pixels (fractions kept), CSS `weight` and letter spacing in pixels.
TORV_APP_EXPORT QFont makeFont(qreal px, int weight, qreal letterSpacing = 0,
                               const char* family = kSansFamily);
TORV_APP_EXPORT QFont makeFont(TextStyle style);

} // namespace torv
