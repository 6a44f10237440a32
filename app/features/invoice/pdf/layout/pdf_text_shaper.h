#pragma once

#include "pdf_font_face.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace torv::pdf {

// One printed glyph of a shaped line. Lengths are in ems of the glyph's font; offsets
// move the glyph from the pen position (y up) without moving the pen.
struct ShapedGlyph {
    quint32 glyph = 0;
    float advance = 0;
    float xOffset = 0;
    float yOffset = 0;
    // The characters of the line this glyph stands for, in logical order; length 0 for
    // the second and later glyphs of one cluster (a vowel sign drawn in two parts).
    qint32 textStart = 0;
    qint32 textLength = 0;
};

// Glyphs of one font, left to right as they print.
struct ShapedSegment {
    // Null: the line's own face; otherwise a fallback face (see PdfFallbackFonts).
    std::shared_ptr<const PdfFontFace> fallback;
    std::vector<ShapedGlyph> glyphs;
    double width = 0; // ems
    bool rightToLeft = false;
};

struct ShapedLine {
    std::vector<ShapedSegment> segments; // left to right
    double width = 0;                    // ems
    // Every printable character has a glyph in the face or a fallback face.
    bool covered = true;
};

// Shapes text for the PDF writer and its layout: the Unicode bidirectional algorithm
// orders the runs, each character falls back to the first font that has it (the face,
// then PdfFallbackFonts), and HarfBuzz shapes each run in its font (Arabic joining,
// Indic and Khmer clusters, mark placement). Kerning stays off in the document's own
// fonts, so Latin text measures as the sum of its glyphs' advances. Safe on any thread:
// HarfBuzz fonts are made once per face and never change, buffers are per thread, and
// results of complex lines are cached by face and text.
class PdfTextShaper {
public:
    static std::shared_ptr<const ShapedLine> shape(const PdfFontFace& face, QStringView text);
    // The width of the shaped text in ems, without building the glyph list when the text
    // needs no shaping.
    static double width(const PdfFontFace& face, QStringView text);
    // Whether the face and the fallback fonts have a glyph for every printable character.
    static bool covers(const PdfFontFace& face, QStringView text);
    // Whether HarfBuzz would give the text exactly the face's character map and advances:
    // characters of scripts without contextual forms, all in the face, and a face without
    // glyph substitutions.
    static bool isSimple(const PdfFontFace& face, QStringView text);
};

} // namespace torv::pdf
