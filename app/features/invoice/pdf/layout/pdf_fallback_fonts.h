#pragma once

#include "pdf_font_face.h"

#include <memory>
#include <vector>

namespace torv::pdf {

// The fonts that print what a document's own fonts lack (other scripts, currency signs,
// emoji), in the order they are tried. Shared by every thread; faces are only added.
class PdfFallbackFonts {
public:
    static void add(std::shared_ptr<const PdfFontFace> face);
    // The first fallback face with a glyph for the character, or null.
    static std::shared_ptr<const PdfFontFace> faceFor(char32_t c);
    static std::vector<std::shared_ptr<const PdfFontFace>> all();
};

} // namespace torv::pdf
