/*
 * Registers the bundled fonts once and makes the base text font the application default.
 * loadAppFonts fills one shared state, and the two getters read it, so they return nothing useful
 * until it has run. It needs a running QGuiApplication, which the font database depends on.
 */
#include "core/theme/app_fonts.h"

#include "core/theme/text_styles.h"

#include <QFontDatabase>
#include <QGuiApplication>

// The resources live in a static library; initialise them explicitly so they are present
// whichever way the library was linked.
static void initAssetResources() { Q_INIT_RESOURCE(torv_assets_rc); }

namespace torv {

namespace {

struct FontState {
    bool loaded = false;
    bool ok = false;
    QStringList families;
    QString iconFamily;
};

FontState& state()
{
    static FontState s;
    return s;
}

} // namespace

bool loadAppFonts()
{
    FontState& s = state();
    if (s.loaded)
        return s.ok;
    initAssetResources();
    // Set before the outcome is known, so a failed load is not tried again; later calls return the
    // stored result.
    s.loaded = true;
    s.ok = true;
    const char* files[] = {
        ":/assets/fonts/Inter-Regular.otf",         ":/assets/fonts/Inter-Medium.otf",
        ":/assets/fonts/Inter-SemiBold.otf",        ":/assets/fonts/Inter-Bold.otf",
        ":/assets/fonts/JetBrainsMono-Regular.ttf", ":/assets/fonts/JetBrainsMono-Bold.ttf",
        ":/assets/fonts/MaterialIcons-Regular.ttf",
    };
    for (const char* file : files) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0) {
            // One bad file makes the overall result false, but the remaining fonts are still
            // registered.
            s.ok = false;
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        for (const QString& family : families) {
            // Several weights can report the same family name, which is listed once.
            if (!s.families.contains(family))
                s.families.append(family);
        }
        if (QLatin1String(file).contains(QLatin1String("MaterialIcons")) && !families.isEmpty())
            s.iconFamily = families.first();
    }
    // Built after the loop, when the families it may name are already registered.
    QFont base = makeFont(14, 400);
    QGuiApplication::setFont(base);
    return s.ok;
}

QStringList appFontFamilies() { return state().families; }

QString iconFontFamily() { return state().iconFamily; }

} // namespace torv
