#pragma once

#include "pdf_font_face.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace torv::pdf {

// One embedded font of the document: the glyphs it prints and their characters.
struct PdfFontUse {
    std::shared_ptr<const PdfFontFace> face;
    QByteArray resource;                  // /F1 ...
    std::map<quint32, QString> glyphText; // the glyphs that stand for characters
    std::vector<bool> printed;            // by glyph number: every glyph the font prints
    std::vector<bool> mapped;             // by glyph number: in glyphText

    // A glyph the font prints (all of them go into the embedded subset, also those that
    // stand for no character of their own: the second part of a vowel sign, a mark).
    void print(quint32 glyph);
    // The glyphs printed, ascending.
    std::set<quint32> printedGlyphs() const;
    // Prints the glyph, standing for the characters in copied text: the first ones it
    // printed.
    // `reversed`: the glyph prints in a right-to-left run. Readers of a PDF (pdftotext,
    // viewers copying text) take right-to-left glyphs in the order they print and turn them
    // around; the characters of one glyph (the lam-alef ligature) are turned with them, so
    // they are written back to front here to come out as written.
    void note(quint32 glyph, QStringView text, bool reversed = false);
};

// The characters as a PDF reader should get them back for copying: without bidirectional
// controls, and back to front when they print in a right-to-left run (see PdfFontUse::note).
QString copiedText(QStringView text, bool rightToLeft);

// The ToUnicode character map of a font: each printed glyph to the characters it stands for.
QByteArray toUnicodeMap(const std::map<quint32, QString>& glyphText);

} // namespace torv::pdf
