#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QString>

#include <optional>

namespace torv {

// The difficulty rules used wherever a guide's difficulty is shown. The colours themselves
// are roles of the theme tables.
struct TORV_APP_EXPORT TorvColors {
    // Difficulty colour: lower-cased, NOT trimmed; unknown or missing → the unrated grey.
    static ColorRole difficulty(const std::optional<QString>& difficulty);
    // Difficulty label: trimmed; empty or "false" in any case → "Unrated"; else as stored.
    static QString difficultyLabel(const std::optional<QString>& difficulty);
    // The role to use for `fill`'s hue as text, an icon or a thin line; `fill` itself when
    // it has no darker text shade.
    static ColorRole ink(ColorRole fill);
};

} // namespace torv
