#pragma once

#include "core/app_export.h"

#include <QStringList>

namespace torv {

// Registers the fonts shipped inside the binary (Inter, JetBrains Mono, Material Icons)
// and makes Inter the application font. Safe to call more than once.
// Returns false when any font file failed to load.
TORV_APP_EXPORT bool loadAppFonts();

// The families registered by loadAppFonts().
TORV_APP_EXPORT QStringList appFontFamilies();

// The family name of the icon font (empty before loadAppFonts()).
TORV_APP_EXPORT QString iconFontFamily();

} // namespace torv
