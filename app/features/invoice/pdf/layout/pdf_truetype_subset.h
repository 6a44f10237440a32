#pragma once

#include "pdf_font_face.h"

#include <QByteArray>

#include <set>

namespace torv::pdf {

// A TrueType font program holding only the outlines of the given glyphs (and the
// glyphs they are composed of); every other glyph keeps its number but is empty, so
// glyph numbers stay valid as character identifiers. Empty when the face has no
// TrueType outlines.
QByteArray trueTypeSubset(const PdfFontFace& face, const std::set<quint32>& glyphs);

} // namespace torv::pdf
