#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace torv::pdf {

// One font file as the PDF writer sees it: characters map straight to glyphs through
// the character map (no shaping, no substitution, no kerning), and advances come from
// the font's own metrics. Layout measures with the same numbers the writer embeds, so
// what is measured is what prints. Faces are shared for the whole process.
class PdfFontFace {
public:
    static std::shared_ptr<const PdfFontFace> of(const QFont& font);

    // 0 (the missing glyph) when the font has no glyph for the character.
    quint32 glyph(char32_t c) const;
    // Advance of a glyph and of a text, in ems.
    double glyphAdvance(quint32 glyph) const;
    // Characters the font lacks are measured with the fallback font Qt substitutes.
    double advance(QStringView text) const;
    // Whether the font has a glyph for every printable character of the text.
    bool covers(QStringView text) const;
    double ascent() const { return m_ascent; } // ems
    double descent() const { return m_descent; }

    // Whether the writer can embed it (TrueType outlines); otherwise documents using
    // it are written through Qt's PDF engine.
    bool isEmbeddable() const { return m_embeddable; }
    const QString& postScriptName() const { return m_postScriptName; }
    QByteArray table(const char tag[4]) const;
    // Font bounding box in ems: xMin, yMin, xMax, yMax.
    const double* boundingBox() const { return m_bbox; }

    explicit PdfFontFace(const QFont& font);

private:
    QRawFont m_raw;
    std::optional<QFontMetricsF> m_fallback; // when the font file cannot be read as a raw font
    QFontMetricsF m_merged;                  // Qt's metrics, with its fallback fonts, at 1000 pt
    std::vector<quint16> m_bmpGlyphs;
    std::vector<double> m_advances; // per glyph, ems
    double m_ascent = 0.8;
    double m_descent = 0.2;
    int m_unitsPerEm = 1000;
    double m_bbox[4] = {0, -0.2, 1, 0.8};
    bool m_embeddable = false;
    QString m_postScriptName;
};

} // namespace torv::pdf
