#include "pdf_blocks.h"

#include <QRegularExpression>

#include <algorithm>

namespace torv::pdf {
namespace {

// An amount split over two lines reads as two amounts, and one cut at the paper edge as a
// smaller one; a line set a little smaller is still the right number.
class FitLineBlock final : public Block {
public:
    FitLineBlock(const QString& text, const PdfTextStyle& style, TextAlign align)
        : m_text(text)
        , m_style(style)
        , m_align(align)
        , m_line(textLine(text, style, align))
        , m_natural(m_line->naturalWidth())
    {
    }

    Frame layout(const Constraints& c) const override
    {
        if (m_natural <= c.maxWidth || m_natural <= 0 || c.maxWidth <= 0)
            return m_line->layout(c);
        // Measures scale with the size; the small margin covers rounding in the measure.
        double size = m_style.size() * c.maxWidth / m_natural * 0.995;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const PdfTextStyle smaller(m_style.font(), size, m_style.color());
            const BlockPtr line = textLine(m_text, smaller, m_align);
            const double width = line->naturalWidth();
            if (width <= c.maxWidth || attempt == 2)
                return line->layout(c);
            size *= c.maxWidth / width * 0.995;
        }
        return m_line->layout(c);
    }

    double naturalWidth() const override { return m_natural; }

private:
    QString m_text;
    PdfTextStyle m_style;
    TextAlign m_align;
    BlockPtr m_line;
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
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            m_longestWord = std::max(m_longestWord, style.advance(word));
    }

    Frame layout(const Constraints& c) const override
    {
        if (m_longestWord <= c.maxWidth || c.maxWidth <= 0)
            return m_paragraph->layout(c);
        const PdfTextStyle smaller(
            m_style.font(), m_style.size() * c.maxWidth / m_longestWord * 0.99, m_style.color());
        return pdf::text(m_text, smaller, m_align)->layout(c);
    }

    double naturalWidth() const override { return m_paragraph->naturalWidth(); }

private:
    QString m_text;
    PdfTextStyle m_style;
    TextAlign m_align;
    BlockPtr m_paragraph;
    double m_longestWord = 0;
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
