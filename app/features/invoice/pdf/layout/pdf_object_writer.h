#pragma once

#include "pdf_document.h"

#include <QByteArray>
#include <QString>

namespace torv::pdf {

// Writes a laid-out document as PDF objects directly: TrueType fonts embedded as
// subsets with a character map for copying text, images, fills with transparency.
// Empty when a font used by the document has no TrueType outlines to embed.
QByteArray writePdfObjects(const PdfLayout& layout, const QString& title);

} // namespace torv::pdf
