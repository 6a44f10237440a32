#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace torv::pdf {

// A TrueType or OpenType font read from its own bytes: its tables, and what the PDF writer
// measures with parsed once into plain arrays (character map, advances, vertical metrics).
// It never changes after it is made and holds no Qt font object, so one instance serves
// every thread for as long as anyone keeps it.
class SfntFont {
public:
    // The bytes of one font file (not a collection). Null when they are not a font with the
    // tables the writer measures with (head, hhea, maxp, hmtx).
    static std::shared_ptr<const SfntFont> fromFile(QByteArray bytes);
    // Tables by their four-letter tag, copied out of another reader of the font.
    static std::shared_ptr<const SfntFont> fromTables(std::map<QByteArray, QByteArray> tables);

    // The glyph of a character, 0 (the missing glyph) when the font has none. No-break space
    // and tab fall back to the space glyph, as Qt's font engine does.
    quint32 glyph(char32_t c) const { return c < 0x10000 ? m_bmpGlyphs[c] : mappedGlyph(c); }
    // In ems; 0 for a glyph the font does not have.
    double glyphAdvance(quint32 glyph) const
    {
        return glyph < m_advances.size() ? m_advances[glyph] : 0;
    }
    int glyphCount() const { return int(m_advances.size()); }
    // Ascent and descent in ems, chosen among the hhea and OS/2 values as Qt chooses them.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    // xMin, yMin, xMax, yMax in ems.
    const double* boundingBox() const { return m_bbox; }
    // The name table's PostScript name; empty when it has none.
    const QString& postScriptName() const { return m_postScriptName; }
    // OS/2 weight class (400 without an OS/2 table) and italic flag.
    int weight() const { return m_weight; }
    bool isItalic() const { return m_italic; }
    // Glyph outlines the writer can embed (glyf and loca), not CFF.
    bool hasTrueTypeOutlines() const;
    // A table's bytes, empty when the font has none. Valid while this font lives.
    QByteArrayView table(const char tag[4]) const;

    SfntFont(const SfntFont&) = delete;
    SfntFont& operator=(const SfntFont&) = delete;

private:
    SfntFont() = default;
    bool parse();
    void readCharacterMap();
    void readVerticalMetrics(QByteArrayView head, QByteArrayView hhea);
    quint32 mappedGlyph(char32_t c) const;

    QByteArray m_file;                             // the file, when made from one
    std::map<QByteArray, QByteArray> m_owned;      // the tables, when made from copies
    std::map<QByteArray, QByteArrayView> m_tables; // into m_file or m_owned

    std::vector<quint16> m_bmpGlyphs;             // per BMP character
    std::vector<std::array<quint32, 3>> m_groups; // beyond the BMP: first, last, first glyph
    std::vector<double> m_advances;               // per glyph, ems
    double m_ascent = 0.8;
    double m_descent = 0.2;
    double m_bbox[4] = {0, -0.2, 1, 0.8};
    QString m_postScriptName;
    int m_weight = 400;
    bool m_italic = false;
};

} // namespace torv::pdf
