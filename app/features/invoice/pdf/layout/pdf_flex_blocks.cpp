/*
 * Arranges child blocks into columns, rows and width-dependent combinations. Constraints go down
 * and frames come back: a container lays out its children, reads the sizes they returned, then
 * moves their frames into its own at computed offsets. Rows also ask each child for its flex,
 * which decides whether it is sized by its content or by a share of the remaining width. The
 * factory functions at the end build the blocks, several putting an empty block in place of a null
 * one so that layout can call its children unchecked.
 */
#include "pdf_blocks.h"

#include <algorithm>
#include <functional>

namespace torv::pdf {
namespace {

// Stacks its children from top to bottom without gaps; space between them has to be a child of its
// own.
class ColumnBlock final : public Block {
public:
    ColumnBlock(std::vector<BlockPtr> children, CrossAxis cross)
        : m_children(std::move(children))
        , m_cross(cross)
    {
    }

    Frame layout(const Constraints& c) const override
    {
        const Constraints childConstraints = m_cross == CrossAxis::Stretch
                                                 ? Constraints::tight(c.maxWidth)
                                                 : Constraints::loose(c.maxWidth);
        // All children are laid out before any is placed, because centring and end alignment need
        // the width of the widest one.
        std::vector<Frame> frames;
        frames.reserve(m_children.size());
        double width = 0;
        size_t opCount = 0;
        // Room for one break before each child, on top of the breaks the children bring along.
        size_t breakCount = m_children.size();
        for (const BlockPtr& child : m_children) {
            frames.push_back(child->layout(childConstraints));
            width = std::max(width, frames.back().width);
            opCount += frames.back().ops.size();
            breakCount += frames.back().breaks.size();
        }
        Frame frame;
        frame.ops.reserve(opCount);
        frame.breaks.reserve(breakCount);
        frame.width = m_cross == CrossAxis::Stretch ? c.maxWidth : c.constrain(width);
        double y = 0;
        for (Frame& child : frames) {
            double x = 0;
            if (m_cross == CrossAxis::Center)
                x = (frame.width - child.width) / 2;
            else if (m_cross == CrossAxis::End)
                x = frame.width - child.width;
            // No break at the very top, nor after leading children of zero height: it would have
            // nothing above it.
            if (y > 0)
                frame.addBreak(y);
            // Read before the move, as the frame is given away in the next step.
            const double h = child.height;
            frame.append(std::move(child), x, y, true);
            y += h;
        }
        frame.height = y;
        return frame;
    }

    double naturalWidth() const override
    {
        double width = 0;
        for (const BlockPtr& child : m_children)
            width = std::max(width, child->naturalWidth());
        return width;
    }

private:
    std::vector<BlockPtr> m_children;
    CrossAxis m_cross;
};

// Places its children from left to right in two passes: those without flex take their width first,
// then the flexible ones divide what is left.
class RowBlock final : public Block {
public:
    RowBlock(std::vector<BlockPtr> children, MainAxis main, CrossAxis cross, bool shrink)
        : m_children(std::move(children))
        , m_main(main)
        , m_cross(cross)
        , m_shrink(shrink)
    {
    }

    Frame layout(const Constraints& c) const override
    {
        // Sized up front and filled by index, so that the two passes still leave the frames in the
        // children's order.
        std::vector<Frame> frames(m_children.size());
        double used = 0;
        double totalFlex = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            const double f = m_children[i]->flex();
            if (f > 0) {
                totalFlex += f;
                continue;
            }
            // Each fixed child is offered only what the earlier ones left: in a row 200 wide with
            // 120 used, the next gets at most 80, and 0 once the row is full.
            frames[i] = m_children[i]->layout(Constraints::loose(std::max(0.0, c.maxWidth - used)));
            used += frames[i].width;
        }
        if (totalFlex > 0) {
            const double free = std::max(0.0, c.maxWidth - used);
            for (size_t i = 0; i < m_children.size(); ++i) {
                const double f = m_children[i]->flex();
                if (f > 0) {
                    // Shares are proportional to flex: with 300 free, flex 1 and flex 2 get 100
                    // and 200. The width left over is fixed before this loop, so adding to used
                    // does not alter later shares.
                    frames[i] = m_children[i]->layout(Constraints::tight(free * f / totalFlex));
                    used += frames[i].width;
                }
            }
        }
        Frame frame;
        // A flexible child claims the whole width, so shrinking applies only to rows without one.
        frame.width = (m_shrink && totalFlex == 0) ? c.constrain(used) : c.maxWidth;
        for (const Frame& f : frames)
            frame.height = std::max(frame.height, f.height);

        // Zero when the children overfill the row; they then start at the left edge whatever the
        // main axis setting. Flexible children that fill their shares leave nothing to distribute
        // either.
        const double free = std::max(0.0, frame.width - used);
        double x = 0;
        double gap = 0;
        switch (m_main) {
        case MainAxis::Start: break;
        case MainAxis::End: x = free; break;
        case MainAxis::Center: x = free / 2; break;
        case MainAxis::SpaceBetween:
            // With 60 free and four children the gap is 20. A single child has no gap to widen and
            // stays at the left, which also avoids dividing by zero.
            if (frames.size() > 1)
                gap = free / double(frames.size() - 1);
            break;
        }
        for (Frame& child : frames) {
            double y = 0;
            if (m_cross == CrossAxis::Center)
                y = (frame.height - child.height) / 2;
            else if (m_cross == CrossAxis::End)
                y = frame.height - child.height;
            const double w = child.width;
            frame.append(std::move(child), x, y, false);
            x += w + gap;
        }
        return frame;
    }

    double naturalWidth() const override
    {
        double width = 0;
        for (const BlockPtr& child : m_children)
            width += child->naturalWidth();
        return width;
    }

private:
    std::vector<BlockPtr> m_children;
    MainAxis m_main;
    CrossAxis m_cross;
    bool m_shrink;
};

// Gives its child a flex factor for RowBlock to read; ColumnBlock does not ask for it.
class FlexibleBlock final : public Block {
public:
    FlexibleBlock(BlockPtr child, double flex)
        : m_child(std::move(child))
        , m_flex(flex)
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame = m_child->layout(Constraints::tight(c.maxWidth));
        // Reports the full share even if the child came back narrower, so that the next child in
        // the row starts where the share ends.
        frame.width = c.maxWidth;
        return frame;
    }
    double flex() const override { return m_flex; }
    double naturalWidth() const override { return m_child->naturalWidth(); }

private:
    BlockPtr m_child;
    double m_flex;
};

// Puts a tail directly below a body and keeps the two from being separated.
class WithTailBlock final : public Block {
public:
    WithTailBlock(BlockPtr body, BlockPtr tail)
        : m_body(std::move(body))
        , m_tail(std::move(tail))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame = m_body->layout(c);
        Frame tail = m_tail->layout(c);
        // The body's height is where the tail starts, so it is saved before the tail's height is
        // added.
        const double top = frame.height;
        frame.width = std::max(frame.width, tail.width);
        frame.height += tail.height;
        frame.append(std::move(tail), 0, top, false);
        frame.keepTogether(); // the tail always has the body's last lines above it
        return frame;
    }
    double naturalWidth() const override
    {
        return std::max(m_body->naturalWidth(), m_tail->naturalWidth());
    }

private:
    BlockPtr m_body;
    BlockPtr m_tail;
};

// Two blocks side by side while they fit, the first one taking what the second leaves;
// otherwise the second below the first. Measured, not rebuilt, at each layout.
class BesideOrBelowBlock final : public Block {
public:
    BesideOrBelowBlock(BlockPtr first, BlockPtr second, double gap, double minFirst,
                       TextAlign belowAlign)
        : m_first(std::move(first))
        , m_second(std::move(second))
        , m_gap(gap)
        , m_minFirst(minFirst)
        , m_belowAlign(belowAlign)
        , m_secondWidth(m_second->naturalWidth())
    {
    }

    Frame layout(const Constraints& c) const override
    {
        const double width = c.maxWidth;
        // Without a positive minimum, the first block needs its natural width to stay on one line
        // with the second.
        const double firstRoom = m_minFirst > 0 ? m_minFirst : m_first->naturalWidth();
        Frame frame;
        frame.width = width;
        // With width 500, minimum 200, gap 20 and a second block of 250, 470 fits: the second goes
        // to x 250 and the first gets the 230 before the gap.
        if (firstRoom + m_gap + m_secondWidth <= width) {
            // Laid out before the first block, whose width depends on what this one really took,
            // not on its measured natural width.
            Frame second = m_second->layout(Constraints::loose(width));
            const double secondX = width - second.width;
            Frame first = m_first->layout(Constraints::tight(std::max(0.0, secondX - m_gap)));
            frame.height = std::max(first.height, second.height);
            frame.append(std::move(first), 0, 0, false);
            frame.append(std::move(second), secondX, 0, false);
            return frame;
        }
        // Below each other, the first block gets the full width and the gap is not used; it is
        // horizontal only.
        Frame first = m_first->layout(Constraints::tight(width));
        Frame second = m_second->layout(Constraints::loose(width));
        double x = 0;
        if (m_belowAlign == TextAlign::Right)
            x = width - second.width;
        else if (m_belowAlign == TextAlign::Center)
            x = (width - second.width) / 2;
        const double top = first.height;
        frame.height = first.height + second.height;
        frame.append(std::move(first), 0, 0, false);
        frame.append(std::move(second), x, top, false);
        return frame;
    }

    double naturalWidth() const override
    {
        // The same sum as the test in layout, so a parent that grants this width gets the
        // side-by-side form.
        return (m_minFirst > 0 ? m_minFirst : m_first->naturalWidth()) + m_gap + m_secondWidth;
    }

private:
    BlockPtr m_first;
    BlockPtr m_second;
    double m_gap;
    double m_minFirst;
    TextAlign m_belowAlign;
    // Must stay declared after m_second: members are initialised in declaration order, and this
    // one is measured from m_second.
    double m_secondWidth;
};

// Defers the choice of content until the width is known. The builder runs again for each layout
// and each measurement, so it must be repeatable and leave its captured blocks intact.
class ForWidthBlock final : public Block {
public:
    explicit ForWidthBlock(std::function<BlockPtr(double)> build)
        : m_build(std::move(build))
    {
    }
    Frame layout(const Constraints& c) const override { return built(c.maxWidth)->layout(c); }
    // There is no real width to build for here, so the answer is that of the content chosen when
    // width is no limit.
    double naturalWidth() const override { return built(kUnboundedWidth)->naturalWidth(); }

private:
    BlockPtr built(double width) const
    {
        BlockPtr block = m_build(width);
        return block ? block : empty();
    }

    std::function<BlockPtr(double)> m_build;
};

} // namespace

BlockPtr column(std::vector<BlockPtr> children, CrossAxis cross)
{
    return std::make_shared<ColumnBlock>(std::move(children), cross);
}

BlockPtr row(std::vector<BlockPtr> children, MainAxis main, CrossAxis cross, bool shrink)
{
    return std::make_shared<RowBlock>(std::move(children), main, cross, shrink);
}

BlockPtr flexible(BlockPtr child, double flex)
{
    // A factor of zero or less becomes 1; RowBlock would otherwise treat the child as a fixed one.
    return std::make_shared<FlexibleBlock>(std::move(child), flex > 0 ? flex : 1);
}

BlockPtr withTail(BlockPtr body, BlockPtr tail)
{
    return std::make_shared<WithTailBlock>(body ? std::move(body) : empty(),
                                           tail ? std::move(tail) : empty());
}

BlockPtr besideOrBelow(BlockPtr first, BlockPtr second, double gap, double minFirst,
                       TextAlign belowAlign)
{
    return std::make_shared<BesideOrBelowBlock>(first ? std::move(first) : empty(),
                                                second ? std::move(second) : empty(), gap, minFirst,
                                                belowAlign);
}

BlockPtr forWidth(std::function<BlockPtr(double width)> build)
{
    return std::make_shared<ForWidthBlock>(std::move(build));
}

BlockPtr rowOrStack(std::vector<BlockPtr> children, double minChildWidth, double gap,
                    double stackGap)
{
    // A lone child is returned as it is, not stretched to the width, and an empty list never
    // reaches the division by the child count.
    if (children.size() < 2)
        return children.empty() ? empty() : children.front();
    return forWidth(
        [children = std::move(children), minChildWidth, gap, stackGap](double width) -> BlockPtr {
            const double n = double(children.size());
            // The equal width left for each child after the gaps: three children in 324 with gaps
            // of 12 get (324 - 24) / 3 = 100, and stay in a row if the minimum is 100 or less.
            const double share = (width - gap * (n - 1)) / n;
            if (share >= minChildWidth) {
                std::vector<BlockPtr> cells;
                for (size_t i = 0; i < children.size(); ++i) {
                    if (i > 0)
                        cells.push_back(hspace(gap));
                    // Copies the pointer instead of moving it, since the builder may run again at
                    // another width.
                    cells.push_back(flexible(children[i]));
                }
                return row(std::move(cells));
            }
            std::vector<BlockPtr> stacked;
            for (size_t i = 0; i < children.size(); ++i) {
                if (i > 0)
                    stacked.push_back(vspace(stackGap));
                stacked.push_back(children[i]);
            }
            // Stretch gives each stacked child the full width, as its flexible cell would fill its
            // share in the row.
            return column(std::move(stacked), CrossAxis::Stretch);
        });
}

} // namespace torv::pdf
