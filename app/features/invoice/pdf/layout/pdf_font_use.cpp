#include "pdf_font_use.h"

#include "pdf_bidi.h"

#include <algorithm>

namespace torv::pdf {

void PdfFontUse::note(quint32 glyph, QStringView text, bool reversed)
{
    if (glyph < noted.size() && noted[glyph])
        return;
    if (glyph >= noted.size())
        noted.resize(glyph + 1);
    noted[glyph] = true;
    QString chars;
    chars.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isBidiControl(c.unicode()))
            continue;
        if (reversed && c.isHighSurrogate() && i + 1 < text.size()) {
            // A character beyond the BMP stays one character.
            chars.prepend(text[++i]);
            chars.prepend(c);
        } else if (reversed) {
            chars.prepend(c);
        } else {
            chars += c;
        }
    }
    glyphText.emplace(glyph, std::move(chars));
}

QByteArray toUnicodeMap(const std::map<quint32, QString>& glyphText)
{
    QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    std::vector<std::pair<quint32, QString>> entries(glyphText.begin(), glyphText.end());
    for (size_t start = 0; start < entries.size(); start += 100) {
        const size_t end = std::min(entries.size(), start + 100);
        cmap += QByteArray::number(int(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += '<' +
                    QByteArray::number(entries[i].first, 16).rightJustified(4, '0').toUpper() +
                    "> <";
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
