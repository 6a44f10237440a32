#pragma once

#include "pdf_font_face.h"

#include <QColor>
#include <QFont>

#include <memory>

namespace torv::pdf {

// How a run of text looks: a font at a size in points and a colour. Text is measured
// and printed shaped (see PdfTextShaper): joined and reordered where its script needs it,
// without kerning or Latin ligatures, characters the font lacks set in the fallback fonts.
// The PDF maps every printed glyph back to its characters, so text copied out of a
// document is the text that was printed.
class PdfTextStyle {
public:
    PdfTextStyle();
    PdfTextStyle(const QFont& font, double sizePt, const QColor& color = Qt::black);

    const QFont& font() const { return m_font; }
    double size() const { return m_size; }
    const QColor& color() const { return m_color; }
    const std::shared_ptr<const PdfFontFace>& face() const { return m_face; }
    PdfTextStyle withColor(const QColor& color) const;

    // In points.
    double advance(QStringView text) const { return m_face->advance(text) * m_size; }
    double ascent() const { return m_face->ascent() * m_size; }
    double descent() const { return m_face->descent() * m_size; }
    double lineHeight() const { return ascent() + descent(); }

private:
    QFont m_font;
    double m_size;
    QColor m_color;
    std::shared_ptr<const PdfFontFace> m_face;
};

// Prepares a font for Qt's PDF engine (see PdfTextStyle).
QFont preparedPdfFont(QFont font, double sizePt);

} // namespace torv::pdf
