/*
 * Loads PDF bytes into QtPdf and renders pages to opaque images. Each public call opens its own
 * document, checks that it loaded with at least one page, and drops it on return, so nothing is
 * kept between calls. Rendering goes from page size in points to pixel size to image.
 */
#include "pdf_rasterizer.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>
#include <memory>

namespace torv::pdf {
namespace {

struct OpenDocument {
    // The buffer keeps a pointer to these bytes and the document reads through the buffer, so the
    // order of the three members matters: destruction runs backwards, document first, bytes last.
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;

    explicit OpenDocument(const QByteArray& pdf)
        : bytes(pdf)
    {
        // QtPdf leaks a little memory on every load that fails, so bytes without the PDF
        // header are not handed to it: they stay an empty, never-ready document.
        if (!bytes.startsWith("%PDF-"))
            return;
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    bool isReady() const
    {
        return document.status() == QPdfDocument::Status::Ready && document.pageCount() > 0;
    }
};

QSize pixelSize(const QSizeF& points, PdfRasterizer::Target target)
{
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    if (target.widthPx > 0) {
        const int w = target.widthPx;
        // A page of 595 x 842 points at 800 px wide gets 800 * 842 / 595, rounded to 1132 px high.
        // The minimum of 1 keeps a very flat page from ending up with an empty size.
        return {w, std::max(1, int(std::lround(w * points.height() / points.width())))};
    }
    const double dpi = target.dpi > 0 ? target.dpi : 96;
    return {std::max(1, int(std::lround(points.width() * dpi / 72))),
            std::max(1, int(std::lround(points.height() * dpi / 72)))};
}

QImage renderOn(QPdfDocument& document, int page, PdfRasterizer::Target target)
{
    const QSize size = pixelSize(document.pagePointSize(page), target);
    if (size.isEmpty())
        return {};
    QImage rendered = document.render(page, size);
    if (rendered.isNull())
        return {};
    // Pages come back with a transparent background: paint white behind, in place.
    if (rendered.format() != QImage::Format_ARGB32_Premultiplied &&
        rendered.format() != QImage::Format_ARGB32)
        rendered.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&rendered);
        // DestinationOver puts the fill beneath the existing pixels; the default mode would cover
        // the page with white.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(rendered.rect(), Qt::white);
    }
    // Opaque now: the same pixels read as RGB32.
    rendered.reinterpretAsFormat(QImage::Format_RGB32);
    return rendered;
}

} // namespace

QList<QImage> PdfRasterizer::renderAll(const QByteArray& pdf, Target target)
{
    OpenDocument open(pdf);
    QList<QImage> pages;
    if (!open.isReady())
        return pages;
    // A page that fails to render still adds a null image, so list index and page number stay
    // equal.
    for (int i = 0; i < open.document.pageCount(); ++i)
        pages.append(renderOn(open.document, i, target));
    return pages;
}

QImage PdfRasterizer::renderPage(const QByteArray& pdf, int page, Target target)
{
    OpenDocument open(pdf);
    if (!open.isReady() || page < 0 || page >= open.document.pageCount())
        return {};
    return renderOn(open.document, page, target);
}

int PdfRasterizer::pageCount(const QByteArray& pdf)
{
    OpenDocument open(pdf);
    return open.isReady() ? open.document.pageCount() : 0;
}

} // namespace torv::pdf
