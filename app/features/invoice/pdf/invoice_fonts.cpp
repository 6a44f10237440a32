#include "invoice_fonts.h"

#include <QFontDatabase>

namespace torv {
namespace {

std::optional<QFont> addFont(const QString& path, QFont::Weight weight)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return std::nullopt;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    QFont font(families.first());
    font.setWeight(weight);
    return font;
}

} // namespace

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
    static const InvoiceFonts fonts = load(assetPaths());
    return fonts;
}

QFont InvoiceFonts::standardFont() { return QFont(QStringLiteral("Helvetica")); }

} // namespace torv
