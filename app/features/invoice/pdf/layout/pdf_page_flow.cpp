#include "pdf_page_flow.h"

#include <algorithm>

namespace torv::pdf {
namespace {

constexpr double kEpsilon = 1e-6;

// Hands out the operations of a frame slice by slice, top to bottom. Each operation is looked
// at once when its slice comes, plus once per later slice it reaches into, so a long frame
// over many pages costs no more than its operations (not operations × pages).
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

    // The operations drawn in rows [from, to), in their paint order. Slices come in order and
    // each starts where the one before ended.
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
        while (m_next < m_byTop.size() && m_frame.ops[m_byTop[m_next]].bounds.top() < to - kEpsilon)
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

class PageFlow {
public:
    // `countOnly`: the pages are counted, their operations not copied.
    explicit PageFlow(const PdfPageFormat& format, bool countOnly = false)
        : m_countOnly(countOnly)
    {
        m_layout.format = format;
        m_layout.pages.emplace_back();
    }

    // `frame` is spent: operations drawn on one page only are moved out of it, not copied.
    void place(Frame& frame)
    {
        if (m_countOnly)
            return count(frame);
        m_spent = &frame;
        Slicer slicer(frame);
        const double ink = inkBottom(frame);
        double start = 0;
        while (frame.height - start > remaining() + kEpsilon && !onlySpaceLeft(ink, start)) {
            const double cut = lowestBreak(frame, start, start + remaining());
            if (cut > 0) {
                emit(slicer, start, cut, false);
                start = cut;
                continueOnNewPage(frame, start);
            } else if (m_cursor > m_floor + kEpsilon) {
                // Something else is on this page already: try the block on a fresh one.
                if (start > 0)
                    continueOnNewPage(frame, start);
                else
                    newPage();
            } else {
                const double end = start + std::max(1.0, remaining());
                emit(slicer, start, end, true);
                start = end;
                continueOnNewPage(frame, start);
            }
        }
        emit(slicer, start, frame.height, false);
        m_cursor = std::min(m_cursor + frame.height - start, m_layout.format.contentHeight());
        m_spent = nullptr;
    }

    PdfLayout take() { return std::move(m_layout); }

private:
    // place() without the drawing: the same cuts and pages.
    void count(const Frame& frame)
    {
        const double ink = inkBottom(frame);
        double start = 0;
        while (frame.height - start > remaining() + kEpsilon && !onlySpaceLeft(ink, start)) {
            const double cut = lowestBreak(frame, start, start + remaining());
            if (cut > 0) {
                start = cut;
                continueOnNewPage(frame, start);
            } else if (m_cursor > m_floor + kEpsilon) {
                if (start > 0)
                    continueOnNewPage(frame, start);
                else
                    newPage();
            } else {
                start += std::max(1.0, remaining());
                continueOnNewPage(frame, start);
            }
        }
        m_cursor = std::min(m_cursor + frame.height - start, m_layout.format.contentHeight());
    }

    // How far down the frame anything is drawn; below it is only space.
    static double inkBottom(const Frame& frame)
    {
        double bottom = 0;
        for (const DrawOp& op : frame.ops)
            bottom = std::max(bottom, op.bounds.bottom());
        return bottom;
    }

    // What is left of the frame from `start` is space that the rest of the page holds what is
    // drawn of: a bottom padding never opens a page of its own.
    bool onlySpaceLeft(double ink, double start) const
    {
        return ink - start <= remaining() + kEpsilon;
    }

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
        m_floor = 0;
    }

    // A new page for the rest of the frame from `start`, headed by what the frame repeats
    // there. A head taller than half the page is not repeated: it would leave too little
    // room for what it heads.
    void continueOnNewPage(const Frame& frame, double start)
    {
        newPage();
        const RepeatedHead* chosen = nullptr;
        for (const RepeatedHead& head : frame.heads) {
            if (head.from < start - kEpsilon && start < head.to - kEpsilon &&
                (!chosen || head.from >= chosen->from))
                chosen = &head; // the innermost
        }
        if (!chosen || chosen->height > m_layout.format.contentHeight() / 2)
            return;
        m_cursor = chosen->height;
        m_floor = m_cursor;
        if (m_countOnly)
            return;
        const PdfPageFormat& f = m_layout.format;
        std::vector<DrawOp>& out = m_layout.pages.back().ops;
        for (const DrawOp& op : chosen->ops) {
            DrawOp copy = op;
            copy.translate(f.marginLeft, f.marginTop);
            out.push_back(std::move(copy));
        }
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
            // Text belongs to one slice, and a shape that ends in this one is not looked at
            // again (its bounds stay readable after the move).
            const bool lastUse =
                op.kind == DrawOp::Kind::Text || op.bounds.bottom() <= to + kEpsilon;
            DrawOp copy = lastUse && m_spent ? std::move(m_spent->ops[i]) : op;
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

    bool m_countOnly;
    Frame* m_spent = nullptr; // the frame being placed
    PdfLayout m_layout;
    double m_cursor = 0;
    // Where the page's own content starts: below a repeated head, else 0.
    double m_floor = 0;
};

std::vector<Frame> layOut(const std::vector<BlockPtr>& blocks, double width)
{
    std::vector<Frame> frames;
    frames.reserve(blocks.size());
    for (const BlockPtr& block : blocks) {
        if (block)
            frames.push_back(block->layout(Constraints::tight(width)));
    }
    return frames;
}

// Spends the frames.
PdfLayout flow(const PdfPageFormat& format, std::vector<Frame>& frames)
{
    PageFlow flow(format);
    for (Frame& frame : frames)
        flow.place(frame);
    return flow.take();
}

size_t countPages(const PdfPageFormat& format, std::vector<Frame>& frames)
{
    PageFlow flow(format, true);
    for (Frame& frame : frames)
        flow.place(frame);
    return flow.take().pages.size();
}

// Measured as the last page of `pages`; a band as high on every page is what it is for.
double bandHeight(const PageFurniture& furniture, double width, int pages)
{
    const BlockPtr band = furniture.footer(pages, pages);
    return band ? band->layout(Constraints::tight(width)).height : 0;
}

} // namespace

PdfLayout layoutPages(const PdfPageFormat& format, const std::vector<BlockPtr>& blocks,
                      const PageFurniture& furniture)
{
    if (!format.hasPrintableArea()) {
        // Nothing fits: flowing would open page after page for ever.
        PdfLayout refused;
        refused.format = format;
        return refused;
    }
    // Laid out once: the band only changes where the pages end, not the blocks' width.
    std::vector<Frame> frames = layOut(blocks, format.contentWidth());
    if (!furniture.footer)
        return flow(format, frames);
    const size_t pages = countPages(format, frames);
    if (!furniture.onSinglePage && pages <= 1)
        return flow(format, frames);
    const double band =
        bandHeight(furniture, format.contentWidth(), int(std::max<size_t>(pages, 2)));
    const double reserve = band + furniture.gap;
    if (band <= 0 || reserve > format.contentHeight() / 2)
        return flow(format, frames);

    PdfPageFormat inner = format;
    inner.marginBottom += reserve;
    PdfLayout layout = flow(inner, frames);
    layout.format = format;
    const int count = int(layout.pages.size());
    const Constraints width = Constraints::tight(format.contentWidth());
    const double top = format.height - format.marginBottom - band;
    for (int i = 0; i < count; ++i) {
        const BlockPtr block = furniture.footer(i + 1, count);
        if (!block)
            continue;
        Frame frame = block->layout(width);
        for (DrawOp& op : frame.ops) {
            op.translate(format.marginLeft, top);
            layout.pages[size_t(i)].ops.push_back(std::move(op));
        }
    }
    return layout;
}

} // namespace torv::pdf
