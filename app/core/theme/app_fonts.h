#pragma once

#include <QStringList>

namespace torv {

// Registers the fonts shipped inside the binary (Inter, JetBrains Mono, Material Icons)
// and makes Inter the application font. Safe to call more than once.
// Returns false when any font file failed to load.
bool loadAppFonts();

// The families registered by loadAppFonts().
QStringList appFontFamilies();

// The family name of the icon font (empty before loadAppFonts()).
QString iconFontFamily();

} // namespace torv
