#pragma once

#include "pdf_block.h"
#include "pdf_text_style.h"

#include <QImage>

#include <functional>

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
// One line that never wraps and never runs over: when it is wider than the width, it is set
// smaller until it fits. For amounts, quantities and numbers, which must never be split.
BlockPtr fitLine(const QString& text, const PdfTextStyle& style, TextAlign align = TextAlign::Left);
// A paragraph that wraps between words only: when a word is wider than the width, the whole
// paragraph is set smaller so that it fits (a name is never split letter by letter).
BlockPtr wholeWords(const QString& text, const PdfTextStyle& style,
                    TextAlign align = TextAlign::Left);

BlockPtr column(std::vector<BlockPtr> children, CrossAxis cross = CrossAxis::Start);
// A row takes the full width unless `shrink`; flexible children share what the
// others leave.
BlockPtr row(std::vector<BlockPtr> children, MainAxis main = MainAxis::Start,
             CrossAxis cross = CrossAxis::Start, bool shrink = false);
BlockPtr flexible(BlockPtr child, double flex = 1);
// The body followed by the tail, as one piece: a page never starts with the tail (a footer line
// is never left alone on a page). Keep the body short: the last group of lines before the tail.
BlockPtr withTail(BlockPtr body, BlockPtr tail);
// The second block at the right of the first, at its own width, while the first keeps
// `minFirst` points beside it (0: the first's own natural width, so that neither wraps);
// otherwise the second below the first, placed by `belowAlign`. A label and its amount.
BlockPtr besideOrBelow(BlockPtr first, BlockPtr second, double gap = 8, double minFirst = 0,
                       TextAlign belowAlign = TextAlign::Right);
// A block made for the width it is given: a layout that stacks on narrow paper.
BlockPtr forWidth(std::function<BlockPtr(double width)> build);
// The children side by side with `gap` between them, each an equal share of the width,
// while every share is at least `minChildWidth`; otherwise stacked, `stackGap` apart.
BlockPtr rowOrStack(std::vector<BlockPtr> children, double minChildWidth, double gap = 16,
                    double stackGap = 8);

BlockPtr padding(const EdgeInsets& insets, BlockPtr child);
BlockPtr vspace(double height);
BlockPtr hspace(double width);
// A block of a fixed width or height; the page flow never cuts it.
BlockPtr sized(std::optional<double> width, std::optional<double> height, BlockPtr child = {});
// Places a child of its own width at the left, centre or right of the full width; the
// page flow never cuts it.
BlockPtr align(TextAlign where, BlockPtr child);
// The child as one piece: the page flow moves it whole to the next page rather than cut it.
BlockPtr keepTogether(BlockPtr child);
// The child at the width it needs, but at least `width` (and at most the width there is).
BlockPtr atLeastWide(double width, BlockPtr child);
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
