#pragma once

#include "pdf_block.h"
#include "pdf_page_format.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace torv::pdf {

struct PdfPage {
    std::vector<DrawOp> ops; // page coordinates (points from the top-left corner)
};

struct PdfLayout {
    PdfPageFormat format;
    std::vector<PdfPage> pages;
};

// Flows the blocks down the content area of as many pages as they need. Each
// block takes the full content width. A block that does not fit the rest of a
// page is cut at its lowest clean break that fits (between stacked children or
// table rows); a block without one moves to a new page, and a block taller than
// a whole page without a break is cut at the page edge.
// A format without a printable area (see PdfPageFormat::hasPrintableArea) is refused:
// the layout has no pages.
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
