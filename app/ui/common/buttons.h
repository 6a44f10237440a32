#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"
#include "core/theme/torv_style.h"

#include <QPushButton>

namespace torv {

// The size of the Material icon a push button shows beside its label.
inline constexpr int kButtonIconSize = 18;

// The role a `variant` button's label (and so its icon) is painted in.
TORV_APP_EXPORT ColorRole buttonLabelRole(ButtonVariant variant);

// Shows the Material icon `glyph` on `button`, tinted like the label of `variant`; an empty
// glyph removes the icon.
TORV_APP_EXPORT void setButtonGlyph(QPushButton* button, ButtonVariant variant,
                                    const QString& glyph);

// A push button in one of the theme's three looks, with an optional Material icon.
TORV_APP_EXPORT QPushButton* makeButton(const QString& text, ButtonVariant variant,
                                        const QString& glyph = {}, QWidget* parent = nullptr);

} // namespace torv
