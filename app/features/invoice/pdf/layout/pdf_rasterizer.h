#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace torv::pdf {

// Turns PDF bytes into page images (white background) for previews.
class PdfRasterizer {
public:
    struct Target {
        // Exactly one of these: a pixel width for every page (height follows the
        // page's aspect ratio), or a resolution in dots per inch.
        int widthPx = 0;
        double dpi = 0;

        static Target width(int px) { return {px, 0}; }
        static Target resolution(double dpi) { return {0, dpi}; }
    };

    // All pages, or an empty list when the bytes are not a readable PDF.
    static QList<QImage> renderAll(const QByteArray& pdf, Target target);
    // One page (0-based); a null image when the page or the document is not readable.
    static QImage renderPage(const QByteArray& pdf, int page, Target target);
    static int pageCount(const QByteArray& pdf);
};

} // namespace torv::pdf
