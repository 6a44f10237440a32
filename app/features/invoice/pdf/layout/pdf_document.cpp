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

constexpr double kEpsilon = 1e-6;

class PageFlow {
public:
    explicit PageFlow(const PdfPageFormat& format)
    {
        m_layout.format = format;
        m_layout.pages.emplace_back();
    }

    void place(Frame&& frame)
    {
        const double pageHeight = std::max(1.0, m_layout.format.contentHeight());
        Slicer slicer(frame);
        double start = 0;
        while (frame.height - start > remaining() + kEpsilon) {
            const double cut = lowestBreak(frame, start, start + remaining());
            if (cut > 0) {
                emit(slicer, start, cut, false);
                start = cut;
                newPage();
            } else if (m_cursor > kEpsilon) {
                newPage();
            } else {
                emit(slicer, start, start + pageHeight, true);
                start += pageHeight;
                newPage();
            }
        }
        emit(slicer, start, frame.height, false);
        m_cursor += frame.height - start;
    }

    PdfLayout take() { return std::move(m_layout); }

private:
    // Hands out the operations of a frame slice by slice, top to bottom. Each operation is
    // looked at once when its slice comes, plus once per later slice it reaches into, so a
    // long frame over many pages costs no more than its operations (not operations × pages).
    class Slicer {
    public:
        explicit Slicer(const Frame& frame)
            : m_frame(frame)
            , m_byTop(frame.ops.size())
        {
            for (size_t i = 0; i < m_byTop.size(); ++i)
                m_byTop[i] = i;
            std::stable_sort(m_byTop.begin(), m_byTop.end(), [&](size_t a, size_t b) {
                return frame.ops[a].bounds.top() < frame.ops[b].bounds.top();
            });
        }

        const Frame& frame() const { return m_frame; }

        // The operations drawn in rows [from, to), in their paint order. Slices come in order
        // and each starts where the one before ended.
        std::vector<size_t> take(double from, double to)
        {
            std::vector<size_t> chosen;
            std::vector<size_t> reaching;
            auto consider = [&](size_t i) {
                const DrawOp& op = m_frame.ops[i];
                const double top = op.bounds.top();
                const double bottom = op.bounds.bottom();
                // Text belongs to the slice its top is in, so nothing prints twice.
                const bool isText = op.kind == DrawOp::Kind::Text;
                const bool inside = isText ? (top >= from - kEpsilon && top < to - kEpsilon)
                                           : (bottom > from + kEpsilon && top < to - kEpsilon);
                if (inside)
                    chosen.push_back(i);
                if (!isText && bottom > to + kEpsilon)
                    reaching.push_back(i);
            };
            for (size_t i : m_reaching)
                consider(i);
            while (m_next < m_byTop.size() &&
                   m_frame.ops[m_byTop[m_next]].bounds.top() < to - kEpsilon)
                consider(m_byTop[m_next++]);
            m_reaching = std::move(reaching);
            std::sort(chosen.begin(), chosen.end());
            return chosen;
        }

    private:
        const Frame& m_frame;
        std::vector<size_t> m_byTop;    // operation indexes by their top edge
        size_t m_next = 0;              // first index of m_byTop not yet handed out
        std::vector<size_t> m_reaching; // handed out, and reaching below the last slice
    };

    double remaining() const { return m_layout.format.contentHeight() - m_cursor; }

    // The lowest clean break in (start, limit], or -1.
    static double lowestBreak(const Frame& frame, double start, double limit)
    {
        auto it = std::upper_bound(frame.breaks.begin(), frame.breaks.end(), limit + kEpsilon);
        while (it != frame.breaks.begin()) {
            const double b = *--it;
            if (b <= start + kEpsilon)
                break;
            if (b < frame.height)
                return b;
        }
        return -1;
    }

    void newPage()
    {
        m_layout.pages.emplace_back();
        m_cursor = 0;
    }

    // Copies the operations of frame rows [from, to) onto the current page.
    void emit(Slicer& slicer, double from, double to, bool hardCut)
    {
        const Frame& frame = slicer.frame();
        const PdfPageFormat& f = m_layout.format;
        const double dx = f.marginLeft;
        const double dy = f.marginTop + m_cursor - from;
        const QRectF slice(0, from, frame.width, to - from);
        std::vector<DrawOp>& out = m_layout.pages.back().ops;
        for (size_t i : slicer.take(from, to)) {
            const DrawOp& op = frame.ops[i];
            DrawOp copy = op;
            const bool crosses =
                op.bounds.top() < from - kEpsilon || op.bounds.bottom() > to + kEpsilon;
            if (crosses || hardCut) {
                QRectF clip = slice.adjusted(-frame.width, 0, frame.width, 0);
                if (copy.clip)
                    clip = clip.intersected(*copy.clip);
                copy.clip = clip;
            }
            copy.translate(dx, dy);
            out.push_back(std::move(copy));
        }
    }

    PdfLayout m_layout;
    double m_cursor = 0;
};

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
    if (!format.hasPrintableArea()) {
        // Nothing fits: flowing would open page after page for ever.
        PdfLayout refused;
        refused.format = format;
        return refused;
    }
    PageFlow flow(format);
    const Constraints width = Constraints::tight(format.contentWidth());
    for (const BlockPtr& block : blocks) {
        if (block)
            flow.place(block->layout(width));
    }
    return flow.take();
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
