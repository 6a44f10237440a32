#pragma once

#include "pdf_block.h"
#include "pdf_page_flow.h"
#include "pdf_page_format.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace torv::pdf {

// The pages of the blocks without furniture (see layoutPages).
PdfLayout layoutDocument(const PdfPageFormat& format, const std::vector<BlockPtr>& blocks);

// Serialises a laid-out document (fonts embedded as subsets); empty for a layout without
// pages.
QByteArray writePdf(const PdfLayout& layout, const QString& title = QString());

inline QByteArray renderPdf(const PdfPageFormat& format, const std::vector<BlockPtr>& blocks,
                            const QString& title = QString())
{
    return writePdf(layoutDocument(format, blocks), title);
}

} // namespace torv::pdf
