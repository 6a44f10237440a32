#include "pdf_blocks.h"

#include <algorithm>

namespace torv::pdf {
namespace {

QStringView trimmedEnd(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The width a one-line text block gives the text: with its trailing spaces when left-aligned
// (a left-aligned "Title " keeps its space in a row), without them otherwise. Measured with the
// style's own advances, so no layout is needed to know it.
double lineWidth(const QString& text, const PdfTextStyle& style, TextAlign align)
{
    return style.advance(align == TextAlign::Left ? QStringView(text) : trimmedEnd(text));
}

// An amount split over two lines reads as two amounts, and one cut at the paper edge as a
// smaller one; a line set a little smaller is still the right number.
class FitLineBlock final : public Block {
public:
    FitLineBlock(const QString& text, const PdfTextStyle& style, TextAlign align)
        : m_text(text)
        , m_style(style)
        , m_align(align)
        , m_line(textLine(text, style, align))
        , m_natural(lineWidth(text, style, align))
    {
    }

    Frame layout(const Constraints& c) const override
    {
        if (m_natural <= c.maxWidth || m_natural <= 0 || c.maxWidth <= 0)
            return m_line->layout(c);
        // Measures scale with the size; the small margin covers rounding in the measure.
        double size = m_style.size() * c.maxWidth / m_natural * 0.995;
        for (int attempt = 0;; ++attempt) {
            const PdfTextStyle smaller(m_style.font(), size, m_style.color());
            const double width = lineWidth(m_text, smaller, m_align);
            if (width <= c.maxWidth || attempt == 2)
                return textLine(m_text, smaller, m_align)->layout(c);
            size *= c.maxWidth / width * 0.995;
        }
    }

    double naturalWidth() const override { return m_natural; }

private:
    QString m_text;
    PdfTextStyle m_style;
    TextAlign m_align;
    BlockPtr m_line; // at the style's own size
    double m_natural;
};

// Wraps between words only: a word wider than the line sets the paragraph smaller.
class WholeWordsBlock final : public Block {
public:
    WholeWordsBlock(const QString& text, const PdfTextStyle& style, TextAlign align)
        : m_text(text)
        , m_style(style)
        , m_align(align)
        , m_paragraph(pdf::text(text, style, align))
    {
    }

    Frame layout(const Constraints& c) const override
    {
        Frame frame = m_paragraph->layout(c);
        // Set on one line, no word was split: the common case costs no more than the paragraph.
        if (frame.ops.size() <= 1 || c.maxWidth <= 0)
            return frame;
        const double longest = longestWord(m_style);
        if (longest <= c.maxWidth)
            return frame;
        const PdfTextStyle smaller(m_style.font(), m_style.size() * c.maxWidth / longest * 0.99,
                                   m_style.color());
        return pdf::text(m_text, smaller, m_align)->layout(c);
    }

    double naturalWidth() const override
    {
        return m_text.contains(u'\n') ? m_paragraph->naturalWidth()
                                      : lineWidth(m_text, m_style, m_align);
    }

private:
    double longestWord(const PdfTextStyle& style) const
    {
        double longest = 0;
        const QStringView all(m_text);
        qsizetype start = -1;
        for (qsizetype i = 0; i <= all.size(); ++i) {
            // Where the paragraph breaks lines: a no-break space joins a word.
            const bool space = i == all.size() || all.at(i) == u' ' || all.at(i) == u'\n';
            if (space && start >= 0) {
                longest = std::max(longest, style.advance(all.mid(start, i - start)));
                start = -1;
            } else if (!space && start < 0) {
                start = i;
            }
        }
        return longest;
    }

    QString m_text;
    PdfTextStyle m_style;
    TextAlign m_align;
    BlockPtr m_paragraph;
};

} // namespace

BlockPtr wholeWords(const QString& text, const PdfTextStyle& style, TextAlign align)
{
    return std::make_shared<WholeWordsBlock>(text, style, align);
}

BlockPtr fitLine(const QString& text, const PdfTextStyle& style, TextAlign align)
{
    return std::make_shared<FitLineBlock>(text, style, align);
}

} // namespace torv::pdf
