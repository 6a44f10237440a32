#include "pdf_document.h"

#include "pdf_bidi.h"
#include "pdf_font_face.h"
#include "pdf_object_writer.h"
#include "pdf_text_shaper.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>

namespace torv::pdf {
namespace {

// Qt lays lines out left to right here (see writePdf); a line with right-to-left text is
// put in a first-strong isolate so that it takes its direction from its first letter, as
// the PDF writer's own text does (see visualRuns).
QString inOwnDirection(const QString& text)
{
    if (!hasRightToLeft(text))
        return text;
    return QChar(0x2068) + text + QChar(0x2069); // FIRST STRONG ISOLATE ... POP
}

// The image in shades of grey, its transparency kept.
QImage greyImage(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < grey.height(); ++row) {
        auto* pixel = reinterpret_cast<QRgb*>(grey.scanLine(row));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(pixel[x]);
            pixel[x] = qRgba(g, g, g, qAlpha(pixel[x]));
        }
    }
    return grey;
}

// The font Qt draws a text operation with. Fonts are prepared without Qt's shaping, so that
// Latin text prints without ligatures and copies back as typed (preparedPdfFont); text of
// scripts that need their contextual forms gets it back.
QFont qtFont(const DrawOp& op)
{
    if (!op.face)
        return QFont();
    QFont font = op.face->qtFont(op.fontSize);
    if (!PdfTextShaper::isSimple(*op.face, op.text))
        font.setStyleStrategy(
            QFont::StyleStrategy(font.styleStrategy() & ~int(QFont::PreferNoShaping)));
    return font;
}

void drawOp(QPainter& p, const DrawOp& op)
{
    if (op.clip) {
        p.save();
        p.setClipRect(*op.clip);
    }
    switch (op.kind) {
    case DrawOp::Kind::Text:
        p.setFont(qtFont(op));
        p.setPen(op.color);
        p.drawText(QPointF(op.bounds.left(), op.bounds.top() + op.ascent), inOwnDirection(op.text));
        break;
    case DrawOp::Kind::Fill:
        p.setPen(Qt::NoPen);
        p.setBrush(op.color);
        if (op.radius > 0)
            p.drawRoundedRect(op.bounds, op.radius, op.radius);
        else
            p.drawRect(op.bounds);
        break;
    case DrawOp::Kind::Stroke: {
        QPen pen(op.color, op.penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The border lies inside the box.
        const double inset = op.penWidth / 2;
        const QRectF r = op.bounds.adjusted(inset, inset, -inset, -inset);
        const double radius = std::max(0.0, op.radius - inset);
        if (radius > 0)
            p.drawRoundedRect(r, radius, radius);
        else
            p.drawRect(r);
        break;
    }
    case DrawOp::Kind::Image:
        p.drawImage(op.bounds, op.grey ? greyImage(op.image) : op.image);
        break;
    case DrawOp::Kind::Rects: {
        p.setPen(Qt::NoPen);
        p.setBrush(op.color);
        QPainterPath path;
        for (const QRectF& r : op.rects)
            path.addRect(r.translated(op.bounds.topLeft()));
        p.drawPath(path);
        break;
    }
    }
    if (op.clip)
        p.restore();
}

} // namespace

PdfLayout layoutDocument(const PdfPageFormat& format, const std::vector<BlockPtr>& blocks)
{
    return layoutPages(format, blocks);
}

QByteArray writePdf(const PdfLayout& layout, const QString& title)
{
    if (layout.pages.empty())
        return {};
    QByteArray direct = writePdfObjects(layout, title);
    if (!direct.isEmpty())
        return direct;
    // A font without TrueType outlines: Qt's engine can embed it.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("Torvane AI"));
        if (!title.isEmpty())
            writer.setTitle(title);
        const QPageSize size(QSizeF(layout.format.width, layout.format.height), QPageSize::Point,
                             QString(), QPageSize::ExactMatch);
        writer.setPageLayout(
            QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setLayoutDirection(Qt::LeftToRight); // lines are laid out left to right
        bool first = true;
        for (const PdfPage& page : layout.pages) {
            if (!first)
                writer.newPage();
            first = false;
            for (const DrawOp& op : page.ops)
                drawOp(painter, op);
        }
        painter.end();
    }
    return bytes;
}

} // namespace torv::pdf
