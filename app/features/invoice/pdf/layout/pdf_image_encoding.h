#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <memory>

namespace torv::pdf {

// The file bytes images were decoded from, so that a JPEG prints as the JPEG it was rather
// than as its pixels, and an image read again from the same file is recognised. Keeps the
// last few images; safe on any thread.
class PdfImageSources {
public:
    static void remember(const QImage& image, const QByteArray& encoded);
    // Empty when the image was not remembered (or was changed since: a changed image has
    // a new cache key).
    static QByteArray encodedBytes(const QImage& image);
};

// An image as a PDF image object: its dictionary entries (size, colour space, filter,
// without /Length) and data, and the same for its soft mask when it has transparency.
struct PdfEncodedImage {
    QByteArray dictionary;
    QByteArray data;
    QByteArray maskDictionary; // empty: opaque
    QByteArray maskData;
};

// Encodes an image printed at `printedSize` points: never more pixels than 300 per inch
// of that size, a JPEG that already fits embedded as it is (DCTDecode), a larger JPEG
// scaled and encoded again as JPEG, everything else compressed losslessly. `grey` prints
// it in shades of grey (a receipt printer dithers colour). Results are cached: a live
// preview prints the same logo on every render.
std::shared_ptr<const PdfEncodedImage> encodePdfImage(const QImage& image, QSizeF printedSize,
                                                      bool grey);

// The pixel size an image printed at `printedSize` points is given at 300 per inch, never
// larger than it is.
QSize pdfImagePixelSize(QSize pixels, QSizeF printedSize);

} // namespace torv::pdf
