#include "pdf_document.h"

#include "pdf_object_writer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>

namespace torv::pdf {
namespace {

bool isRightToLeft(QChar c)
{
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

// Lines are left to right. A right-to-left run (a currency sign such as the dirham's, a
// name) is wrapped in a directional isolate, so it keeps its own order inside but cannot
// pull the digits beside it into its direction: "د.إ 4.20" must not print as "4.20 د.إ".
QString isolateRightToLeftRuns(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), isRightToLeft))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isRightToLeft(text[i])) {
            out += text[i++];
            continue;
        }
        // The run goes on through spaces and punctuation up to the last right-to-left letter
        // that no digit or left-to-right letter interrupts.
        qsizetype end = i + 1;
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            if (isRightToLeft(text[j]))
                end = j + 1;
            else if (text[j].isLetterOrNumber())
                break;
        }
        out += QChar(0x2067); // RIGHT-TO-LEFT ISOLATE
        out += QStringView(text).mid(i, end - i);
        out += QChar(0x2069); // POP DIRECTIONAL ISOLATE
        i = end;
    }
    return out;
}

void drawOp(QPainter& p, const DrawOp& op)
{
    if (op.clip) {
        p.save();
        p.setClipRect(*op.clip);
    }
    switch (op.kind) {
    case DrawOp::Kind::Text:
        p.setFont(op.font);
        p.setPen(op.color);
        p.drawText(QPointF(op.bounds.left(), op.bounds.top() + op.ascent),
                   isolateRightToLeftRuns(op.text));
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
    case DrawOp::Kind::Image: p.drawImage(op.bounds, op.image); break;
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
