/*
 * Records which glyphs a document prints in a font and turns that record into the glyph set to
 * embed and the ToUnicode map. note() marks a glyph through print() and stores its text the first
 * time; print() alone marks a glyph that has no text. printedGlyphs() and toUnicodeMap() cover
 * what was recorded before they are called.
 */
#include "pdf_font_use.h"

#include "pdf_bidi.h"

#include <algorithm>

namespace torv::pdf {

void PdfFontUse::print(quint32 glyph)
{
    // The flags grow to the highest glyph number seen; the new ones in between start as false.
    if (glyph >= printed.size())
        printed.resize(glyph + 1);
    printed[glyph] = true;
}

std::set<quint32> PdfFontUse::printedGlyphs() const
{
    std::set<quint32> glyphs;
    for (size_t g = 0; g < printed.size(); ++g) {
        // Glyph numbers come in ascending order, so the end() hint makes each insertion constant
        // time.
        if (printed[g])
            glyphs.insert(glyphs.end(), quint32(g));
    }
    return glyphs;
}

void PdfFontUse::note(quint32 glyph, QStringView text, bool reversed)
{
    print(glyph);
    if (glyph < mapped.size() && mapped[glyph])
        return;
    if (glyph >= mapped.size())
        mapped.resize(glyph + 1);
    mapped[glyph] = true;
    glyphText.emplace(glyph, copiedText(text, reversed));
}

QString copiedText(QStringView text, bool rightToLeft)
{
    QString chars;
    chars.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isBidiControl(c.unicode()))
            continue;
        if (rightToLeft && c.isHighSurrogate() && i + 1 < text.size()) {
            // A character beyond the BMP stays one character.
            chars.prepend(text[++i]);
            // The low half went in front first, so putting the high half before it restores the
            // pair's high-low order.
            chars.prepend(c);
        } else if (rightToLeft) {
            chars.prepend(c);
        } else {
            chars += c;
        }
    }
    return chars;
}

QByteArray toUnicodeMap(const std::map<quint32, QString>& glyphText)
{
    QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    std::vector<std::pair<quint32, QString>> entries(glyphText.begin(), glyphText.end());
    for (size_t start = 0; start < entries.size(); start += 100) {
        // A CMap allows at most 100 entries in one bfchar block: 250 glyphs make blocks of 100,
        // 100 and 50.
        const size_t end = std::min(entries.size(), start + 100);
        cmap += QByteArray::number(int(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += '<' +
                    QByteArray::number(entries[i].first, 16).rightJustified(4, '0').toUpper() +
                    "> <";
            // Written as UTF-16 code units, so a character beyond the BMP takes eight digits.
            // Glyph 36 standing for "A" gives <0024> <0041>.
            for (QChar c : entries[i].second)
                cmap += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

} // namespace torv::pdf
