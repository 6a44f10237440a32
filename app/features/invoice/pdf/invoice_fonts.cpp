#include "invoice_fonts.h"

#include "features/invoice/pdf/layout/pdf_fallback_fonts.h"
#include "features/invoice/pdf/layout/pdf_font_face.h"
#include "features/invoice/pdf/layout/pdf_font_files.h"

#include <QFile>
#include <QFontDatabase>

namespace torv {
namespace {

constexpr qint64 kMaxFontBytes = 64 * 1024 * 1024;

std::optional<QByteArray> readFontFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFontBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QFont> addFont(const QString& path, QFont::Weight weight)
{
    // The bytes are read here and kept, so that the PDF writer reads glyphs and metrics from
    // the file itself on any thread (see PdfFontFiles); Qt gets the same bytes for painting.
    const std::optional<QByteArray> bytes = readFontFile(path);
    if (!bytes)
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(*bytes);
    if (id < 0)
        return std::nullopt;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    pdf::PdfFontFiles::add(families.first(), pdf::SfntFont::fromFile(*bytes));
    QFont font(families.first());
    font.setWeight(weight);
    return font;
}

// A fallback font: known to Qt (its own font fallback then finds it for widgets) and to
// the PDF writer's fallback list. Its family name, or empty when it does not load.
QString addFallbackFont(const QString& path)
{
    const std::optional<QByteArray> bytes = readFontFile(path);
    if (!bytes)
        return {};
    std::shared_ptr<const pdf::SfntFont> file = pdf::SfntFont::fromFile(*bytes);
    if (!file || !file->hasTrueTypeOutlines())
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(*bytes);
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty())
        return {};
    pdf::PdfFallbackFonts::add(
        std::make_shared<const pdf::PdfFontFace>(QFont(families.first()), std::move(file)));
    return families.first();
}

} // namespace

QStringList InvoiceFonts::fallbackAssetPaths()
{
    // Cut down to their scripts by assets/fonts/fallback/make_fallback_fonts.py.
    return {QStringLiteral(":/assets/fonts/fallback/NotoSansArabic-Regular.ttf"),
            QStringLiteral(":/assets/fonts/fallback/NotoSansHebrew-Regular.ttf"),
            QStringLiteral(":/assets/fonts/fallback/NotoSansBengali-Regular.ttf"),
            QStringLiteral(":/assets/fonts/fallback/NotoSansKhmer-Regular.ttf"),
            QStringLiteral(":/assets/fonts/fallback/NotoSansArmenian-Regular.ttf"),
            QStringLiteral(":/assets/fonts/fallback/Symbola-Emoji.ttf")};
}

QStringList InvoiceFonts::assetPaths()
{
    // TrueType builds of the shipped fonts without glyph substitutions (see
    // assets/fonts/pdf/make_pdf_fonts.py), so they embed as subsets and copy back as text.
    return {QStringLiteral(":/assets/fonts/pdf/Inter-Regular.ttf"),
            QStringLiteral(":/assets/fonts/pdf/Inter-Medium.ttf"),
            QStringLiteral(":/assets/fonts/pdf/Inter-Bold.ttf"),
            QStringLiteral(":/assets/fonts/pdf/JetBrainsMono-Regular.ttf")};
}

InvoiceFonts InvoiceFonts::load(const QStringList& paths)
{
    InvoiceFonts fonts;
    if (paths.size() != 4)
        return fonts;
    fonts.regular = addFont(paths[0], QFont::Normal);
    fonts.medium = addFont(paths[1], QFont::Medium);
    fonts.bold = addFont(paths[2], QFont::Bold);
    fonts.mono = addFont(paths[3], QFont::Normal);
    if (!fonts.regular || !fonts.medium || !fonts.bold || !fonts.mono)
        return InvoiceFonts();
    return fonts;
}

const InvoiceFonts& InvoiceFonts::ensureLoaded()
{
    // Loaded once for the run; a failure leaves the set empty for good.
    static const InvoiceFonts fonts = [] {
        InvoiceFonts loaded = load(assetPaths());
        for (const QString& path : fallbackAssetPaths()) {
            const QString family = addFallbackFont(path);
            if (!family.isEmpty())
                loaded.fallbackFamilies.append(family);
        }
        return loaded;
    }();
    return fonts;
}

QFont InvoiceFonts::standardFont() { return QFont(QStringLiteral("Helvetica")); }

} // namespace torv
