// torvane-shot: renders a screen or a sheet of components to a PNG, offscreen.
//   torvane-shot --theme light|dark (--sheet NAME | --screen NAME) --out FILE.png [--size WxH]
//   torvane-shot --list
//   torvane-shot --branding DIR      writes the brand images (glyph.png, mark_white.png)

#include "shot_registry.h"

#include "branding/brand_art.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

#include <memory>

using namespace torv;

namespace {

// Ends a run with one line on stderr and returns 2, so a caller can write return fail(...) and
// hand the exit code straight back through main. Stdout stays free for the output of --list.
int fail(const QString& message)
{
    QTextStream(stderr) << "torvane-shot: " << message << '\n';
    return 2;
}

int writeBranding(const QString& dir)
{
    // mkpath creates missing parent folders too and also succeeds when the folder is already
    // there, so a second run writes over the earlier images.
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("cannot create %1").arg(dir));
    const int side = 512;
    // The two saves run in order and stop at the first failure: when mark_white.png cannot be
    // written, glyph.png is already on disk and stays there.
    if (!BrandArt::renderMark(side, false).save(dir + QStringLiteral("/glyph.png")) ||
        !BrandArt::renderMark(side, true).save(dir + QStringLiteral("/mark_white.png")))
        return fail(QStringLiteral("cannot write the images into %1").arg(dir));
    return 0;
}

void list()
{
    QTextStream out(stdout);
    for (const auto& [key, entry] : ShotRegistry::entries())
        out << key << "\t" << entry.description << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that. A value given by the caller is kept, which lets the same tool run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("torvane-shot"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders a screen or a component sheet to a PNG."));
    parser.addHelpOption();
    QCommandLineOption themeOpt(QStringLiteral("theme"), QStringLiteral("light or dark"),
                                QStringLiteral("theme"), QStringLiteral("dark"));
    QCommandLineOption sheetOpt(QStringLiteral("sheet"), QStringLiteral("sheet name"),
                                QStringLiteral("name"));
    QCommandLineOption screenOpt(QStringLiteral("screen"), QStringLiteral("screen name"),
                                 QStringLiteral("name"));
    QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("PNG file to write"),
                              QStringLiteral("file"));
    QCommandLineOption sizeOpt(QStringLiteral("size"), QStringLiteral("screen size WxH"),
                               QStringLiteral("size"), QStringLiteral("1280x800"));
    QCommandLineOption listOpt(QStringLiteral("list"), QStringLiteral("list screens and sheets"));
    QCommandLineOption brandingOpt(QStringLiteral("branding"),
                                   QStringLiteral("write the brand images into DIR"),
                                   QStringLiteral("dir"));
    parser.addOptions({themeOpt, sheetOpt, screenOpt, outOpt, sizeOpt, listOpt, brandingOpt});
    // process() deals with --help and unknown options by ending the program itself, so the code
    // below sees only options that parsed.
    parser.process(app);

    // Handled before the checks below, so --list and --branding work without --out or a sheet
    // name. With both given, --list wins.
    if (parser.isSet(listOpt)) {
        list();
        return 0;
    }
    if (parser.isSet(brandingOpt))
        return writeBranding(parser.value(brandingOpt));

    const QString theme = parser.value(themeOpt);
    if (theme != QLatin1String("light") && theme != QLatin1String("dark"))
        return fail(QStringLiteral("--theme must be light or dark"));
    // The two flags are equal when neither or both are set, and both cases are refused. Past this
    // line, sheetOpt alone tells which kind was asked for.
    if (parser.isSet(sheetOpt) == parser.isSet(screenOpt))
        return fail(QStringLiteral("give exactly one of --sheet and --screen (see --list)"));
    if (!parser.isSet(outOpt))
        return fail(QStringLiteral("--out FILE.png is required"));
    const QStringList dims = parser.value(sizeOpt).split(QLatin1Char('x'));
    // "1280x800" splits into two parts and gives 1280 by 800. "1280" or "1x2x3" gives the default
    // QSize, and "axb" gives 0 by 0 because toInt returns 0 on bad text. isEmpty() below catches
    // them all, negative numbers included.
    const QSize size = dims.size() == 2 ? QSize(dims[0].toInt(), dims[1].toInt()) : QSize();
    if (size.isEmpty())
        return fail(QStringLiteral("--size must look like 1280x800"));

    const ShotKind kind = parser.isSet(sheetOpt) ? ShotKind::Sheet : ShotKind::Screen;
    const QString name = parser.value(kind == ShotKind::Sheet ? sheetOpt : screenOpt);
    const ShotEntry* entry = ShotRegistry::find(kind, name);
    if (!entry)
        return fail(
            QStringLiteral("unknown %1 \"%2\" (see --list)")
                .arg(kind == ShotKind::Sheet ? QStringLiteral("sheet") : QStringLiteral("screen"),
                     name));

    if (!loadAppFonts())
        return fail(QStringLiteral("the app's fonts did not load"));
    motion::setEnabled(false); // every animation at its end
    // Declared before the widget so that it is destroyed after it: the factories pass this store
    // on by reference to objects that live as long as the widget.
    MemoryPreferencesStore preferences;
    // The theme goes into the store as well as the runtime, so code that reads the preference
    // finds the theme that is being drawn.
    preferences.values.insert(QStringLiteral("theme"), theme);
    ThemeRuntime::instance().apply(theme == QLatin1String("light") ? TorvTheme::light()
                                                                   : TorvTheme::dark());

    ShotContext context{preferences, size};
    std::unique_ptr<QWidget> widget(entry->factory(context));
    if (!widget)
        return fail(QStringLiteral("the factory of \"%1\" built nothing").arg(name));
    // A screen gets the size from --size. A sheet takes the size its content asks for, although
    // --size is still checked above.
    if (kind == ShotKind::Screen)
        widget->resize(size);
    else
        widget->resize(widget->sizeHint());
    widget->show();
    // The condition is never true, so this runs for the whole 150 ms. The home-recent screen
    // depends on it: its scroll is set on a 60 ms timer that has to fire before the grab.
    waitUntil([] { return false; }, 150); // layouts, first paints, image loads already done
    const QString out = parser.value(outOpt);
    // The format is named outright, so the file is a PNG whatever its extension.
    if (!widget->grab().save(out, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(out));
    return 0;
}
