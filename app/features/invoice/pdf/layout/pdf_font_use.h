#pragma once

#include "pdf_font_face.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <vector>

namespace torv::pdf {

// One embedded font of the document: the glyphs it prints and their characters.
struct PdfFontUse {
    std::shared_ptr<const PdfFontFace> face;
    QByteArray resource; // /F1 ...
    std::map<quint32, QString> glyphText;
    std::vector<bool> noted; // by glyph number: in glyphText

    // The characters a glyph stands for in copied text: the first ones it printed.
    // `reversed`: the glyph prints in a right-to-left run. Readers of a PDF (pdftotext,
    // viewers copying text) take right-to-left glyphs in the order they print and turn them
    // around; the characters of one glyph (the lam-alef ligature) are turned with them, so
    // they are written back to front here to come out as written.
    void note(quint32 glyph, QStringView text, bool reversed = false);
};

// The ToUnicode character map of a font: each printed glyph to the characters it stands for.
QByteArray toUnicodeMap(const std::map<quint32, QString>& glyphText);

} // namespace torv::pdf
