#pragma once

#include "sfnt_font.h"

#include <QFont>
#include <QString>

#include <memory>

namespace torv::pdf {

// The font files the application ships for its documents, kept as bytes so that the PDF
// writer reads their glyphs and metrics itself: no font engine of any thread is involved,
// and a face made on a thread that has since ended stays valid. Safe to use from any thread.
class PdfFontFiles {
public:
    // Makes a font file known under the family name Qt's font database gave it. A second file
    // of the same family, weight and slant is ignored (the first one stays in use).
    static void add(const QString& family, std::shared_ptr<const SfntFont> file);
    // The known file Qt would choose for the font: same family, then the nearest weight, a
    // matching slant before a nearer weight. Null when no file of the family is known.
    static std::shared_ptr<const SfntFont> find(const QFont& font);
};

} // namespace torv::pdf
