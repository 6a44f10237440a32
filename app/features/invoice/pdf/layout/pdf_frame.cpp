#include "pdf_frame.h"

#include <algorithm>

namespace torv::pdf {

void DrawOp::translate(double dx, double dy)
{
    bounds.translate(dx, dy);
    if (clip)
        clip->translate(dx, dy);
}

void Frame::append(Frame&& child, double dx, double dy, bool keepBreaks)
{
    if (ops.empty() && ops.capacity() == 0) {
        // The first child of a parent that reserved nothing: its operations are taken whole
        // and moved in place, so wrappers (padding, alignment) cost no copy of each operation.
        ops = std::move(child.ops);
        if (dx != 0 || dy != 0) {
            for (DrawOp& op : ops)
                op.translate(dx, dy);
        }
    } else {
        // No exact reserve here: parents append child after child, and growing to the exact
        // size each time would copy every earlier operation again (quadratic in the children).
        for (DrawOp& op : child.ops) {
            op.translate(dx, dy);
            ops.push_back(std::move(op));
        }
    }
    if (keepBreaks) {
        for (double b : child.breaks)
            addBreak(b + dy);
        for (RepeatedHead& head : child.heads) {
            head.from += dy;
            head.to += dy;
            for (DrawOp& op : head.ops)
                op.translate(dx, 0);
            heads.push_back(std::move(head));
        }
    }
}

void Frame::keepTogether()
{
    breaks.clear();
    heads.clear();
}

void Frame::addBreak(double y)
{
    if (y <= 0)
        return;
    if (breaks.empty() || y > breaks.back())
        breaks.push_back(y);
    else if (std::find(breaks.begin(), breaks.end(), y) == breaks.end())
        breaks.insert(std::upper_bound(breaks.begin(), breaks.end(), y), y);
}

} // namespace torv::pdf
