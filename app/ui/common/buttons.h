#pragma once

#include "core/app_export.h"
#include "core/theme/torv_style.h"

#include <QPushButton>

namespace torv {

// Push buttons in the theme's three looks; `glyph` names a Material icon (optional),
// tinted like the label.
TORV_APP_EXPORT QPushButton* makeFilledButton(const QString& text, const QString& glyph = {},
                                              QWidget* parent = nullptr);
TORV_APP_EXPORT QPushButton* makeOutlinedButton(const QString& text, const QString& glyph = {},
                                                QWidget* parent = nullptr);
TORV_APP_EXPORT QPushButton* makeTextButton(const QString& text, const QString& glyph = {},
                                            QWidget* parent = nullptr);

} // namespace torv
