/*
 * Turns a QImage into the dictionary entries and stream data of a PDF image, with a separate mask
 * for transparency. PdfImageSources::remember() ties an image to the file bytes it came from;
 * encodePdfImage() looks those up, picks the pixel size for the printed size, and returns a cached
 * result or calls encode(). A JPEG that needs no change goes in byte for byte, other JPEGs are
 * compressed again, and the rest is deflated without loss. For the file's bytes to be used,
 * remember() has to run before the image is encoded.
 */
#include "pdf_image_encoding.h"

#include "pdf_deflate.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <deque>
#include <optional>
#include <tuple>

namespace torv::pdf {
namespace {

constexpr double kDotsPerInch = 300;
constexpr int kJpegQuality = 90;

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
};

// The frame header of a JPEG file: size and colour components. Nothing for data that is
// not an 8-bit JPEG.
std::optional<JpegHeader> readJpegHeader(const QByteArray& bytes)
{
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xFF)
            return std::nullopt;
        const uchar marker = d[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const int length = (d[at + 2] << 8) | d[at + 3];
        // Start of frame: baseline, extended or progressive Huffman coding (the
        // arithmetic-coded and lossless kinds are left to be encoded again).
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // The last byte read below is at + 9, hence ten bytes. Other sample depths are refused
            // because imageDictionary() states 8 bits per component.
            if (at + 10 > n || d[at + 4] != 8)
                return std::nullopt;
            JpegHeader header;
            header.height = (d[at + 5] << 8) | d[at + 6];
            header.width = (d[at + 7] << 8) | d[at + 8];
            header.components = d[at + 9];
            return header;
        }
        // At the end of the image or the start of its scan data no frame header was found. A
        // length below 2 is invalid, since the length counts its own two bytes.
        if (marker == 0xD9 || marker == 0xDA || length < 2)
            return std::nullopt;
        // The length leaves out the two marker bytes: a segment at offset 2 with length 16 is
        // followed by the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// Gives the entries without the enclosing << >> and without /Length, which depends on the data.
QByteArray imageDictionary(QSize size, const char* colorSpace, const char* filter)
{
    return " /Type /XObject /Subtype /Image /Width " + QByteArray::number(size.width()) +
           " /Height " + QByteArray::number(size.height()) + " /ColorSpace /" + colorSpace +
           " /BitsPerComponent 8 /Filter /" + filter;
}

// The pixel rows packed without gaps, as a PDF expects them. QImage pads scan lines to a multiple
// of four bytes, so its memory cannot be copied in one piece: a row of 5 RGB pixels has 15 bytes
// of data but takes 16.
QByteArray rows(const QImage& image, int bytesPerPixel)
{
    QByteArray out;
    const qsizetype rowBytes = qsizetype(image.width()) * bytesPerPixel;
    out.reserve(rowBytes * image.height());
    for (int row = 0; row < image.height(); ++row)
        out.append(reinterpret_cast<const char*>(image.constScanLine(row)), rowBytes);
    return out;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    // An empty result sends encode() to the lossless path instead of failing the image.
    if (!writer.write(image))
        return {};
    return out;
}

std::shared_ptr<const PdfEncodedImage> encode(const QImage& source, const QByteArray& sourceBytes,
                                              QSize target, bool grey)
{
    auto out = std::make_shared<PdfEncodedImage>();
    const std::optional<JpegHeader> jpeg = readJpegHeader(sourceBytes);
    // The bytes count as this image's JPEG when the stored size matches the decoded one, which
    // fails for instance if the picture was turned by a quarter after decoding. Four-component
    // (CMYK) files are left out, as the code here writes grey or RGB.
    const bool sourceIsJpeg = jpeg && jpeg->width == source.width() &&
                              jpeg->height == source.height() &&
                              (jpeg->components == 1 || jpeg->components == 3);
    const bool keepsSize = target == source.size();
    // Passing the file through avoids a second lossy compression. Grey output allows this just for
    // a file that is already grey; a colour one has to be converted first.
    if (sourceIsJpeg && keepsSize && (!grey || jpeg->components == 1)) {
        out->dictionary = imageDictionary(
            source.size(), jpeg->components == 1 ? "DeviceGray" : "DeviceRGB", "DCTDecode");
        out->data = sourceBytes;
        return out;
    }
    QImage scaled =
        keepsSize ? source : source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Asked before the conversion below, because neither Grayscale8 nor RGB888 has an alpha
    // channel.
    const bool alpha = scaled.hasAlphaChannel();
    const QImage pixels =
        scaled.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const char* colorSpace = grey ? "DeviceGray" : "DeviceRGB";
    // A photograph stays a JPEG; drawn artwork keeps its sharp edges without loss.
    QByteArray encoded = (sourceIsJpeg && !alpha) ? jpegOf(pixels) : QByteArray();
    if (!encoded.isEmpty()) {
        out->dictionary = imageDictionary(pixels.size(), colorSpace, "DCTDecode");
        out->data = std::move(encoded);
    } else {
        out->dictionary = imageDictionary(pixels.size(), colorSpace, "FlateDecode");
        out->data = deflateStream(rows(pixels, grey ? 1 : 3), DeflateLevel::Small);
    }
    // The transparency goes out as a grey image of its own, made from `scaled` so that its size
    // matches the colour pixels.
    if (alpha) {
        const QImage mask = scaled.convertToFormat(QImage::Format_Alpha8);
        out->maskDictionary = imageDictionary(mask.size(), "DeviceGray", "FlateDecode");
        out->maskData = deflateStream(rows(mask, 1), DeflateLevel::Small);
    }
    return out;
}

// Ties a QImage to its file bytes through cacheKey(), which copies of an image share and which
// changes when the pixels are modified.
struct Source {
    qint64 cacheKey = 0;
    QByteArray bytes;
};

struct Sources {
    // The logo of the render running now and of one beside it (a print while the preview
    // renders); the studio reads the file again for every render.
    static constexpr size_t kCapacity = 3;
    QMutex mutex;
    std::deque<Source> recent;
};

Sources& sources()
{
    static Sources instance;
    return instance;
}

// Encoded images by what they were made from: the source file's bytes when known (the
// logo is read from its file again for every document), else the image itself.
using EncodedKey = std::tuple<size_t, qint64, int, int, bool>;

struct EncodedCache {
    static constexpr size_t kCapacity = 8;
    QMutex mutex;
    std::deque<std::pair<EncodedKey, std::shared_ptr<const PdfEncodedImage>>> entries;
};

EncodedCache& encodedCache()
{
    static EncodedCache instance;
    return instance;
}

} // namespace

void PdfImageSources::remember(const QImage& image, const QByteArray& encoded)
{
    if (image.isNull() || encoded.isEmpty())
        return;
    Sources& s = sources();
    QMutexLocker lock(&s.mutex);
    // The same file read again shares the bytes already kept.
    QByteArray bytes = encoded;
    for (const Source& known : s.recent) {
        if (known.bytes == encoded)
            bytes = known.bytes;
    }
    // Added even when the bytes are known, because a file decoded again gets a new cache key. The
    // oldest entry goes once there are more than three.
    s.recent.push_back({image.cacheKey(), std::move(bytes)});
    if (s.recent.size() > Sources::kCapacity)
        s.recent.pop_front();
}

QByteArray PdfImageSources::encodedBytes(const QImage& image)
{
    Sources& s = sources();
    QMutexLocker lock(&s.mutex);
    for (const Source& source : s.recent) {
        if (source.cacheKey == image.cacheKey())
            return source.bytes;
    }
    // Empty for an image that was not remembered or has dropped out of the list; it is then
    // encoded from its pixels.
    return {};
}

// The pixel size to embed: at most 300 dots per inch at the printed size, and not enlarged. The
// smaller scale of the two directions applies to both, so the proportions stay. 1200 x 600 pixels
// printed at 72 x 36 points want 300 x 150, a scale of 0.25.
QSize pdfImagePixelSize(QSize pixels, QSizeF printedSize)
{
    if (pixels.isEmpty() || printedSize.isEmpty())
        return pixels;
    const double wanted = std::ceil(printedSize.width() / 72 * kDotsPerInch);
    const double wantedHeight = std::ceil(printedSize.height() / 72 * kDotsPerInch);
    const double scale = std::min({1.0, wanted / pixels.width(), wantedHeight / pixels.height()});
    if (scale >= 1.0)
        return pixels;
    // A very thin image could round to 0 in one direction, so each side keeps at least one pixel.
    return QSize(std::max(1, int(std::lround(pixels.width() * scale))),
                 std::max(1, int(std::lround(pixels.height() * scale))));
}

std::shared_ptr<const PdfEncodedImage> encodePdfImage(const QImage& image, QSizeF printedSize,
                                                      bool grey)
{
    const QByteArray sourceBytes = PdfImageSources::encodedBytes(image);
    const QSize target = pdfImagePixelSize(image.size(), printedSize);
    // The target size and grey flag belong to the key because the same logo encodes differently
    // for each. File bytes enter as hash and length, so a logo read again under a new cache key
    // still matches.
    const EncodedKey key{sourceBytes.isEmpty() ? 0 : qHash(sourceBytes),
                         sourceBytes.isEmpty() ? image.cacheKey() : sourceBytes.size(),
                         target.width(), target.height(), grey};
    EncodedCache& cache = encodedCache();
    {
        QMutexLocker lock(&cache.mutex);
        for (const auto& [known, encoded] : cache.entries) {
            if (known == key)
                return encoded;
        }
    }
    // Encoding runs without the lock, so a slow image does not hold up other threads. Two threads
    // may both encode the same one; lookups then return the earlier entry.
    std::shared_ptr<const PdfEncodedImage> encoded = encode(image, sourceBytes, target, grey);
    QMutexLocker lock(&cache.mutex);
    cache.entries.emplace_back(key, encoded);
    // Entries leave in the order they were added, however recently they were used. Callers keep
    // theirs through the shared_ptr.
    if (cache.entries.size() > EncodedCache::kCapacity)
        cache.entries.pop_front();
    return encoded;
}

} // namespace torv::pdf
