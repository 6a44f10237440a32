/*
 * Lays out pictures and QR codes as blocks whose frame holds a single drawing operation. image()
 * wraps a QImage that is scaled to a wanted height at layout time. qrCode() encodes its data once,
 * up front, into rectangles for the wanted size, and layout() then just scales them when the width
 * is too small. Neither block adds page breaks to its frame.
 */
#include "pdf_blocks.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace torv::pdf {
namespace {

class ImageBlock final : public Block {
public:
    ImageBlock(const QImage& image, double height, ImageColors colors)
        : m_image(image)
        , m_height(height)
        , m_colors(colors)
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame;
        // Nothing to draw: the frame has the minimum width and no height. This also keeps the
        // aspect ratio below from dividing by zero.
        if (m_image.isNull() || m_image.height() <= 0 || m_height <= 0) {
            frame.width = c.minWidth;
            return frame;
        }
        const double aspect = double(m_image.width()) / double(m_image.height());
        double w = m_height * aspect;
        double h = m_height;
        // Too wide at the wanted height, so the width decides and the height follows. A 200 x 100
        // image at height 50 wants width 100; with 80 available it becomes 80 x 40.
        if (w > c.maxWidth && c.maxWidth > 0) {
            w = c.maxWidth;
            h = w / aspect;
        }
        frame.width = c.constrain(w);
        frame.height = h;
        DrawOp op;
        op.kind = DrawOp::Kind::Image;
        // Centred when the frame comes out wider than the image: a frame of 120 around a width of
        // 80 puts it at x = 20.
        op.bounds = QRectF((frame.width - w) / 2, 0, w, h);
        op.image = m_image;
        op.grey = m_colors == ImageColors::Grey;
        frame.ops.push_back(std::move(op));
        return frame;
    }

private:
    QImage m_image;
    double m_height;
    ImageColors m_colors;
};

class QrBlock final : public Block {
public:
    QrBlock(QList<QRectF> modules, double size, const QColor& color)
        : m_modules(std::move(modules))
        , m_size(size)
        , m_color(color)
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame;
        const double size = std::min(m_size, c.maxWidth);
        frame.width = c.constrain(size);
        frame.height = size;
        // The modules were computed for m_size. A code of size 60 in a width of 45 has each
        // rectangle multiplied by 0.75.
        const double scale = size / m_size;
        DrawOp op;
        op.kind = DrawOp::Kind::Rects;
        op.bounds = QRectF(0, 0, size, size);
        op.color = m_color;
        op.rects = m_modules;
        if (scale != 1.0) {
            for (QRectF& r : op.rects)
                r = QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
        }
        frame.ops.push_back(std::move(op));
        return frame;
    }

private:
    QList<QRectF> m_modules;
    double m_size;
    QColor m_color;
};

// Dark modules of the code as rectangles in a size x size square; each horizontal
// run of dark modules becomes one rectangle.
QList<QRectF> qrModules(const QString& data, double size)
{
    const QByteArray utf8 = data.toUtf8();
    // Version 0 lets libqrencode pick the smallest symbol that holds the data. It returns null
    // when encoding fails, for instance on too much data, and the list then stays empty.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    QList<QRectF> rects;
    if (!code || code->width <= 0)
        return rects;
    const int n = code->width;
    const double module = size / n;
    for (int y = 0; y < n; ++y) {
        int x = 0;
        while (x < n) {
            // Bit 0 of a module's byte is its colour, 1 for dark; the other bits tell its role in
            // the symbol and are masked off.
            if (!(code->data[y * n + x] & 1)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < n && (code->data[y * n + end] & 1))
                ++end;
            // `end` is one past the run. With modules of 2 points, dark modules 3 to 5 give x = 6
            // and width 6.
            rects.append(QRectF(x * module, y * module, (end - x) * module, module));
            x = end;
        }
    }
    return rects;
}

} // namespace

BlockPtr image(const QImage& img, double height, ImageColors colors)
{
    return std::make_shared<ImageBlock>(img, height, colors);
}

BlockPtr qrCode(const QString& data, double size, const QColor& color)
{
    QList<QRectF> modules = qrModules(data, size);
    // No modules means the data could not be encoded, and an empty block takes the code's place.
    if (modules.isEmpty())
        return empty();
    return std::make_shared<QrBlock>(std::move(modules), size, color);
}

} // namespace torv::pdf
