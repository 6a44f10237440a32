#include "pdf_text_style.h"

#include <QHash>
#include <QImage>

#include <memory>

namespace torv::pdf {
namespace {

// Text is measured against a 72 dpi device so that one device unit is one point,
// the unit the PDF writer draws in.
const QPaintDevice *pointDevice()
{
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

std::shared_ptr<const QFontMetricsF> metricsFor(const QFont &font)
{
    thread_local QHash<QString, std::shared_ptr<const QFontMetricsF>> cache;
    const QString key = font.key();
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(font, const_cast<QPaintDevice *>(pointDevice())));
    return *it;
}

} // namespace

QFont preparedPdfFont(QFont font, double sizePt)
{
    font.setPointSizeF(sizePt);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

PdfTextStyle::PdfTextStyle()
    : PdfTextStyle(QFont(QStringLiteral("Helvetica")), 10)
{
}

PdfTextStyle::PdfTextStyle(const QFont &font, double sizePt, const QColor &color)
    : m_font(preparedPdfFont(font, sizePt))
    , m_color(color)
    , m_metrics(metricsFor(m_font))
{
}

PdfTextStyle PdfTextStyle::withColor(const QColor &color) const
{
    PdfTextStyle copy = *this;
    copy.m_color = color;
    return copy;
}

double PdfTextStyle::lineHeight() const
{
    const QFontMetricsF &m = metrics();
    return m.ascent() + m.descent();
}

} // namespace torv::pdf
