#pragma once

#include "pdf_block.h"
#include "pdf_text_style.h"

#include <QImage>

#include <optional>
#include <vector>

// The building blocks of a document. Each function returns an immutable block.
namespace torv::pdf {

enum class TextAlign { Left, Center, Right };
enum class MainAxis { Start, End, Center, SpaceBetween };
enum class CrossAxis { Start, Center, End, Stretch };
enum class ImageColors { AsIs, Grey };

struct TextSpan {
    QString text;
    PdfTextStyle style;
};

struct BoxStyle {
    QColor fill;        // invalid: no fill; alpha is honoured
    QColor borderColor; // invalid or borderWidth 0: no border
    double borderWidth = 0;
    bool bottomBorderOnly = false;
    double radius = 0;
    EdgeInsets padding;
    std::optional<double> width;
    std::optional<double> height;
};

BlockPtr empty();
// A paragraph that wraps at word boundaries (and inside words longer than a line).
// "\n" starts a new line. The lines are aligned inside the paragraph's box, which
// is as wide as its longest line unless the parent makes it wider.
BlockPtr text(const QString& text, const PdfTextStyle& style, TextAlign align = TextAlign::Left);
// One line that never wraps; a line longer than the width runs over the right edge.
BlockPtr textLine(const QString& text, const PdfTextStyle& style,
                  TextAlign align = TextAlign::Left);
BlockPtr richText(std::vector<TextSpan> spans, TextAlign align = TextAlign::Left);

BlockPtr column(std::vector<BlockPtr> children, CrossAxis cross = CrossAxis::Start);
// A row takes the full width unless `shrink`; flexible children share what the
// others leave.
BlockPtr row(std::vector<BlockPtr> children, MainAxis main = MainAxis::Start,
             CrossAxis cross = CrossAxis::Start, bool shrink = false);
BlockPtr flexible(BlockPtr child, double flex = 1);

BlockPtr padding(const EdgeInsets& insets, BlockPtr child);
BlockPtr vspace(double height);
BlockPtr hspace(double width);
// A block of a fixed width or height; the page flow never cuts it.
BlockPtr sized(std::optional<double> width, std::optional<double> height, BlockPtr child = {});
// Places a child of its own width at the left, centre or right of the full width; the
// page flow never cuts it.
BlockPtr align(TextAlign where, BlockPtr child);
BlockPtr box(const BoxStyle& style, BlockPtr child = {});
// A full-width horizontal line.
BlockPtr rule(double thickness, const QColor& color);
// An image scaled to a height, keeping its aspect ratio (narrowed to fit the width).
// Grey: printed in shades of grey, as a receipt printer prints it best.
BlockPtr image(const QImage& image, double height, ImageColors colors = ImageColors::AsIs);
// A QR code of the UTF-8 text, size x size points, modules drawn as rectangles.
// An empty block when the text cannot be encoded.
BlockPtr qrCode(const QString& data, double size, const QColor& color = Qt::black);

} // namespace torv::pdf
