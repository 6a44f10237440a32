#pragma once

#include "pdf_font_face.h"

#include <QByteArray>

#include <memory>
#include <set>

namespace torv::pdf {

// A face's font program cut down to a glyph set (see trueTypeSubset), compressed.
struct CompressedFontProgram {
    QByteArray deflated;     // the FlateDecode stream
    qsizetype plainSize = 0; // the program's own length (the font file's /Length1)
};

// The compressed subset of a face for a glyph set, made once and then shared: a live
// preview renders the same glyphs on every edit, and building and compressing a subset
// was most of a render's time. Safe on any thread; holds only bytes. Null when the face
// has no TrueType outlines.
std::shared_ptr<const CompressedFontProgram> compressedFontSubset(const PdfFontFace& face,
                                                                  const std::set<quint32>& glyphs);

// The data compressed (as deflateStream at the small level), made once per distinct data
// and then shared, for streams that repeat from document to document (a font's ToUnicode
// map). Keeps a bounded number of streams; safe on any thread.
QByteArray compressedOnce(const QByteArray& data);

} // namespace torv::pdf
