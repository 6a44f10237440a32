#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

namespace torv {

// The four embedded fonts of the invoice documents. Either all four are loaded or none
// is, and the documents then use the standard font.
class InvoiceFonts {
public:
    // Loads the fonts from the application's assets on the first call; later calls return
    // the same set at once. A failed load is not retried during the run.
    static const InvoiceFonts& ensureLoaded();

    // Loads the four font files (regular, medium, bold, monospace) in this order; any
    // failure gives an empty set.
    static InvoiceFonts load(const QStringList& assetPaths);
    static QStringList assetPaths();

    // The fonts that print the scripts and signs the four lack (Arabic, Hebrew, Bengali,
    // Khmer, Armenian, emoji), for the PDF writer's fallback and for Qt's, so that the
    // studio's widgets show them too. Loaded by ensureLoaded, in this order of preference.
    static QStringList fallbackAssetPaths();
    // The fallback fonts that loaded, by family name.
    QStringList fallbackFamilies;

    std::optional<QFont> regular;
    std::optional<QFont> medium;
    std::optional<QFont> bold;
    std::optional<QFont> mono;

    bool isLoaded() const { return regular.has_value(); }
    // The layout's built-in face, used when a font is not loaded.
    static QFont standardFont();
};

} // namespace torv
