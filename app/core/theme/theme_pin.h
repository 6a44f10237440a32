#pragma once

#include "core/app_export.h"
#include "core/theme/torv_theme.h"

class QWidget;

namespace torv {

// A part of the window whose look stays in one theme whatever the app's theme is: the overlay
// dialogs keep their dark panel in the light theme too. The pin is a property of the root
// widget; everything inside it paints in the pinned theme.
//
// Painters read the theme through currentTheme(). Those that paint a widget which may sit in
// a pinned part hold a PaintingTheme for that widget while they paint (the app's style does
// so for every stock widget it draws), so the colours they read, icons included, are the
// pinned theme's.
class TORV_APP_EXPORT ThemePin {
public:
    // Pins `root` and its descendants to the dark theme; their palette follows it.
    static void pinDark(QWidget* root);
    // The theme `widget` paints in: that of its nearest pinned ancestor, else the app's.
    static const TorvTheme& themeFor(const QWidget* widget);
};

// While alive, currentTheme() answers the theme `widget` paints in. Nests.
class TORV_APP_EXPORT PaintingTheme {
public:
    explicit PaintingTheme(const QWidget* widget);
    ~PaintingTheme();
    PaintingTheme(const PaintingTheme&) = delete;
    PaintingTheme& operator=(const PaintingTheme&) = delete;

private:
    const TorvTheme* m_previous;
};

} // namespace torv
