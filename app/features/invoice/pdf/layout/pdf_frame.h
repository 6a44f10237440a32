#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

#include <optional>
#include <vector>

namespace torv::pdf {

class PdfFontFace;

// One drawing instruction of a laid-out block, in the block's own coordinates
// (points, y down). `bounds` is what the operation covers on the page.
struct DrawOp {
    enum class Kind { Text, Fill, Stroke, Image, Rects };

    Kind kind = Kind::Fill;
    QRectF bounds;
    QColor color;
    // Text: the line (drawn with its baseline at bounds.top() + ascent) in the face at
    // fontSize points. The face holds the font Qt draws it with (PdfFontFace::qtFont): a
    // QFont per operation cost more than the rest of the operation.
    QString text;
    std::shared_ptr<const PdfFontFace> face;
    double fontSize = 0;
    double ascent = 0;
    // Fill and Stroke: corner radius; Stroke: pen width.
    double radius = 0;
    double penWidth = 0;
    QImage image;
    // Image: printed in shades of grey.
    bool grey = false;
    // Rects: filled rectangles relative to bounds.topLeft() (QR modules).
    QList<QRectF> rects;
    // Set when the operation crosses a page cut: drawn clipped to this rectangle.
    std::optional<QRectF> clip;

    // Moves are declared noexcept although QImage's is not (it only shares its data), so
    // that growing vectors move operations instead of copying them.
    DrawOp() = default;
    DrawOp(const DrawOp&) = default;
    DrawOp(DrawOp&&) noexcept = default;
    DrawOp& operator=(const DrawOp&) = default;
    DrawOp& operator=(DrawOp&&) noexcept = default;
    ~DrawOp() = default;

    void translate(double dx, double dy);
};

// What the page flow draws again at the top of the next page when it cuts a frame between
// `from` and `to`: a table's header above its continued rows.
struct RepeatedHead {
    double from = 0;
    double to = 0;
    double height = 0;
    std::vector<DrawOp> ops; // in the frame's x, and y from 0 to height
};

// The result of laying out a block at a width: its size, what to draw, and the
// heights at which the flow may cut it cleanly between pages.
struct Frame {
    double width = 0;
    double height = 0;
    std::vector<DrawOp> ops;
    std::vector<double> breaks; // ascending, strictly inside (0, height)
    std::vector<RepeatedHead> heads;

    // Moves the child's drawing into this frame at (dx, dy); keeps its breaks and repeated
    // heads only when `keepBreaks` (a column stacks children, a row does not).
    void append(Frame&& child, double dx, double dy, bool keepBreaks);
    void addBreak(double y);
    // Makes the frame one piece that the flow never cuts.
    void keepTogether();
};

} // namespace torv::pdf
