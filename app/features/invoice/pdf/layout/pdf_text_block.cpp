/*
 * Sets text spans of mixed styles into lines and emits them as text draw ops. A layout call goes
 * through breakLines, which takes the words from pieces, cuts those wider than a line with
 * splitWord and fills the lines; layout then gives each line its height and x position, and
 * emitLine joins neighbouring words of one span into runs. Widths are kept with and without
 * trailing spaces, since wrapping and centring ignore the spaces while a following word needs
 * them.
 */
#include "pdf_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torv::pdf {
namespace {

// A word (with its trailing spaces) in one style.
struct Piece {
    int span = 0;
    QString text;
    double width = 0;        // including trailing spaces
    double trimmedWidth = 0; // without them
    // The newline itself is not kept in `text`.
    bool lineBreakAfter = false;
};

struct Line {
    std::vector<Piece> pieces;
    double width = 0;     // without the spaces at the end
    double fullWidth = 0; // with them (a left-aligned "Title " keeps its space in a row)
};

QString trimmedEnd(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

class RichTextBlock final : public Block {
public:
    RichTextBlock(std::vector<TextSpan> spans, TextAlign align, bool softWrap)
        : m_spans(std::move(spans))
        , m_align(align)
        , m_softWrap(softWrap)
    {
    }

    Frame layout(const Constraints& c) const override
    {
        std::vector<Line> lines =
            breakLines(m_softWrap ? c.maxWidth : std::numeric_limits<double>::infinity());
        Frame frame;
        double longest = 0;
        for (const Line& line : lines)
            longest = std::max(longest, m_align == TextAlign::Left ? line.fullWidth : line.width);
        frame.width = c.constrain(std::min(longest, c.maxWidth));
        // An unwrapped line longer than the box runs over its right edge.
        double y = 0;
        for (const Line& line : lines) {
            double ascent = 0;
            double descent = 0;
            for (const Piece& p : line.pieces) {
                const PdfTextStyle& style = m_spans[size_t(p.span)].style;
                ascent = std::max(ascent, style.ascent());
                descent = std::max(descent, style.descent());
            }
            // Happens for the line after a final newline, or when several spans are all empty.
            if (line.pieces.empty()) {
                ascent = m_spans.front().style.ascent();
                descent = m_spans.front().style.descent();
            }
            double x = 0;
            // Positions use the width without trailing spaces: in a frame of 100, a line of 60
            // starts at 20 when centred and at 40 when right-aligned.
            if (line.width > frame.width)
                x = 0;
            else if (m_align == TextAlign::Center)
                x = (frame.width - line.width) / 2;
            else if (m_align == TextAlign::Right)
                x = frame.width - line.width;
            emitLine(frame, line, x, y, ascent, ascent + descent);
            y += ascent + descent;
        }
        frame.height = y;
        return frame;
    }

private:
    void emitLine(Frame& frame, const Line& line, double x, double y, double ascent,
                  double height) const
    {
        // Consecutive pieces in one style become one text run.
        size_t i = 0;
        while (i < line.pieces.size()) {
            const int span = line.pieces[i].span;
            QString run;
            double runWidth = 0;
            double runTrimmed = 0;
            size_t j = i;
            for (; j < line.pieces.size() && line.pieces[j].span == span; ++j) {
                // Example: "Total " is 30 wide (27 trimmed) and "due " 21 (18), so runWidth
                // becomes 51 and runTrimmed 48, without just the last space.
                runTrimmed = runWidth + line.pieces[j].trimmedWidth;
                runWidth += line.pieces[j].width;
                run += line.pieces[j].text;
            }
            // Spaces are dropped at the line's end; an earlier run keeps them, and x moves by the
            // full width, so the next run starts after the gap.
            const bool lastRun = j == line.pieces.size();
            const QString drawn = lastRun ? trimmedEnd(run) : run;
            if (!drawn.isEmpty()) {
                const PdfTextStyle& style = m_spans[size_t(span)].style;
                DrawOp op;
                op.kind = DrawOp::Kind::Text;
                op.text = drawn;
                op.face = style.face();
                op.fontSize = style.size();
                op.color = style.color();
                op.ascent = ascent;
                op.bounds = QRectF(x, y, lastRun ? runTrimmed : runWidth, height);
                frame.ops.push_back(std::move(op));
            }
            x += runWidth;
            i = j;
        }
    }

    std::vector<Piece> pieces() const
    {
        std::vector<Piece> out;
        for (size_t s = 0; s < m_spans.size(); ++s) {
            const QString& t = m_spans[s].text;
            const PdfTextStyle& m = m_spans[s].style;
            int start = 0;
            const int n = int(t.size());
            // Each pass takes a word, its spaces and at most one newline, so it moves on by at
            // least one character. Leading spaces or an empty line give a piece with trimmedWidth
            // 0. A span's end also ends a piece, so a line can wrap between two spans even without
            // a space there.
            while (start < n) {
                int end = start;
                while (end < n && t[end] != u' ' && t[end] != u'\n')
                    ++end;
                const int wordEnd = end;
                while (end < n && t[end] == u' ')
                    ++end;
                Piece p;
                p.span = int(s);
                p.text = t.mid(start, end - start);
                p.trimmedWidth = wordEnd > start ? m.advance(t.mid(start, wordEnd - start)) : 0;
                p.width = p.trimmedWidth + (end - wordEnd) * m.advance(u" ");
                if (end < n && t[end] == u'\n') {
                    p.lineBreakAfter = true;
                    ++end;
                }
                out.push_back(std::move(p));
                start = end;
            }
        }
        return out;
    }

    // Splits a word that is wider than a line into pieces that fit.
    std::vector<Piece> splitWord(const Piece& word, double maxWidth) const
    {
        const PdfTextStyle& m = m_spans[size_t(word.span)].style;
        std::vector<Piece> parts;
        QString rest = word.text;
        // A cut never falls inside a character beyond the BMP or before a combining mark.
        const auto cuttableAt = [](const QString& t, qsizetype at) {
            if (at >= t.size())
                return true;
            const QChar c = t[at];
            return !c.isLowSurrogate() && !c.isMark();
        };
        while (!rest.isEmpty()) {
            // At least one character is taken even if it is wider than maxWidth, otherwise `rest`
            // would not shrink and the loop would not end. With maxWidth 25 and characters 10
            // wide, "ABCDE" becomes "AB", "CD" and "E".
            int take = 1;
            while (!cuttableAt(rest, take))
                ++take;
            for (int next = take + 1; next <= rest.size(); ++next) {
                if (!cuttableAt(rest, next))
                    continue;
                if (m.advance(rest.left(next)) > maxWidth)
                    break;
                take = next;
            }
            Piece p;
            p.span = word.span;
            p.text = rest.left(take);
            p.width = m.advance(p.text);
            p.trimmedWidth = m.advance(trimmedEnd(p.text));
            rest = rest.mid(take);
            parts.push_back(std::move(p));
        }
        // The newline follows the whole word, so the last part carries it. `parts` is not empty
        // here, since breakLines passes words wider than a positive maxWidth.
        parts.back().lineBreakAfter = word.lineBreakAfter;
        return parts;
    }

    std::vector<Line> breakLines(double maxWidth) const
    {
        std::vector<Line> lines(1);
        // Fast path: one span without line breaks that fits.
        if (m_spans.size() == 1 && !m_spans[0].text.contains(u'\n')) {
            const PdfTextStyle& m = m_spans[0].style;
            const double w = m.advance(m_spans[0].text);
            if (w <= maxWidth) {
                Piece p{0, m_spans[0].text, w, m.advance(trimmedEnd(m_spans[0].text)), false};
                lines[0].width = p.trimmedWidth;
                lines[0].fullWidth = w;
                lines[0].pieces.push_back(std::move(p));
                return lines;
            }
        }
        double x = 0;
        auto place = [&](Piece&& p) {
            Line* line = &lines.back();
            // Wraps on the trimmed width, so spaces may hang over the edge: with maxWidth 50 and x
            // at 30, a word of 18 that is 21 with its space still fits. The first piece of a line
            // is taken whatever its width, which avoids an empty line before it.
            if (!line->pieces.empty() && x + p.trimmedWidth > maxWidth) {
                lines.emplace_back();
                // emplace_back may move the lines in memory, so the pointer is taken again.
                line = &lines.back();
                x = 0;
            }
            line->width = x + p.trimmedWidth;
            x += p.width;
            line->fullWidth = x;
            const bool lineBreak = p.lineBreakAfter;
            line->pieces.push_back(std::move(p));
            if (lineBreak) {
                lines.emplace_back();
                x = 0;
            }
        };
        for (Piece& p : pieces()) {
            // At a width of 0 words stay whole rather than being cut into single characters.
            if (p.trimmedWidth > maxWidth && maxWidth > 0 && std::isfinite(maxWidth)) {
                for (Piece& part : splitWord(p, maxWidth))
                    place(std::move(part));
            } else {
                place(std::move(p));
            }
        }
        return lines;
    }

    std::vector<TextSpan> m_spans;
    TextAlign m_align;
    bool m_softWrap;
};

} // namespace

BlockPtr text(const QString& t, const PdfTextStyle& style, TextAlign align)
{
    return std::make_shared<RichTextBlock>(std::vector<TextSpan>{{t, style}}, align, true);
}

BlockPtr textLine(const QString& t, const PdfTextStyle& style, TextAlign align)
{
    // Without wrapping, a newline in the text still starts a new line.
    return std::make_shared<RichTextBlock>(std::vector<TextSpan>{{t, style}}, align, false);
}

BlockPtr richText(std::vector<TextSpan> spans, TextAlign align)
{
    // layout reads the first span's style for a line without pieces, so there has to be one.
    if (spans.empty())
        spans.push_back({QString(), PdfTextStyle()});
    return std::make_shared<RichTextBlock>(std::move(spans), align, true);
}

} // namespace torv::pdf
