/*
 * Bundles a font, its size, a colour and the face obtained from that font; the font is prepared
 * first, so the face is built from the same unhinted, unkerned settings.
 */
#include "pdf_text_style.h"

namespace torv::pdf {

QFont preparedPdfFont(QFont font, double sizePt)
{
    font.setPointSizeF(sizePt);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // The flag is added to the strategy the caller's font already has, not put in its place.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

PdfTextStyle::PdfTextStyle()
    : PdfTextStyle(QFont(QStringLiteral("Helvetica")), 10)
{
}

PdfTextStyle::PdfTextStyle(const QFont& font, double sizePt, const QColor& color)
    : m_font(preparedPdfFont(font, sizePt))
    , m_size(sizePt)
    , m_color(color)
    , m_face(PdfFontFace::of(m_font))
{
}

PdfTextStyle PdfTextStyle::withColor(const QColor& color) const
{
    PdfTextStyle copy = *this;
    copy.m_color = color;
    return copy;
}

} // namespace torv::pdf
