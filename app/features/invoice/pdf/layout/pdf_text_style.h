#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>

#include <memory>

namespace torv::pdf {

// How a run of text looks: a font at a size in points and a colour.
// Fonts are prepared for PDF output: no hinting (advances follow the design
// metrics, so layout and print agree) and no contextual shaping (Qt's PDF
// writer can only map cmap glyphs back to characters, so alternates and
// ligatures would vanish from copied text).
class PdfTextStyle {
public:
    PdfTextStyle();
    PdfTextStyle(const QFont &font, double sizePt, const QColor &color = Qt::black);

    const QFont &font() const { return m_font; }
    double size() const { return m_font.pointSizeF(); }
    const QColor &color() const { return m_color; }
    PdfTextStyle withColor(const QColor &color) const;

    // Metrics in points, shared per font for the whole process.
    const QFontMetricsF &metrics() const { return *m_metrics; }
    double lineHeight() const;

private:
    QFont m_font;
    QColor m_color;
    std::shared_ptr<const QFontMetricsF> m_metrics;
};

// Prepares a font for the PDF writer (see PdfTextStyle).
QFont preparedPdfFont(QFont font, double sizePt);

} // namespace torv::pdf
