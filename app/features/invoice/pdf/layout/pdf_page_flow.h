#pragma once

#include "pdf_block.h"
#include "pdf_page_format.h"

#include <functional>
#include <vector>

namespace torv::pdf {

struct PdfPage {
    std::vector<DrawOp> ops; // page coordinates (points from the top-left corner)
};

struct PdfLayout {
    PdfPageFormat format;
    std::vector<PdfPage> pages;
};

// What every page carries besides the flowing content: a band at the foot of the content
// area (a document number, "Page n of N"). Its room is kept free on every page.
struct PageFurniture {
    // The band of page `page` (from 1) of `count`; null or an empty function: no band.
    std::function<BlockPtr(int page, int count)> footer;
    // Between the content and the band.
    double gap = 8;
    // false: a document that fits one page carries no band (a receipt on its roll).
    bool onSinglePage = true;
};

// Flows the blocks down the content area of as many pages as they need. Each block takes the
// full content width. A block that does not fit the rest of a page is cut at its lowest clean
// break that fits (between stacked children or table rows), and a head it repeats (a table's
// header) starts the next page; a block without a break moves to a new page, and a block
// taller than a whole page without a break is cut at the page edge.
// A format without a printable area (see PdfPageFormat::hasPrintableArea) is refused: the
// layout has no pages. A band that would leave the content less than half the page is left
// out.
PdfLayout layoutPages(const PdfPageFormat& format, const std::vector<BlockPtr>& blocks,
                      const PageFurniture& furniture = {});

} // namespace torv::pdf
