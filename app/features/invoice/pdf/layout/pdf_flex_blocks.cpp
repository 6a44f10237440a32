/*
 * Builds blocks that place other blocks: stacked down a column, side by side in a row, or widened
 * to take a share of a row's spare width. A parent hands its children width limits, gets finished
 * frames back, and moves their drawing into its own frame at an offset; heights come from the
 * children alone. Rows and flexible children work together through flex(), where a value above
 * zero makes the child wait until the others have been measured.
 */
#include "pdf_blocks.h"

#include <algorithm>

namespace torv::pdf {
namespace {

class ColumnBlock final : public Block {
public:
    ColumnBlock(std::vector<BlockPtr> children, CrossAxis cross)
        : m_children(std::move(children))
        , m_cross(cross)
    {
    }

    // Children are measured before any is placed, because centring and end alignment need the
    // final width. With Stretch that is the full maxWidth; otherwise it is the widest child,
    // adjusted by constrain.
    Frame layout(const Constraints& c) const override
    {
        const Constraints childConstraints = m_cross == CrossAxis::Stretch
                                                 ? Constraints::tight(c.maxWidth)
                                                 : Constraints::loose(c.maxWidth);
        std::vector<Frame> frames;
        frames.reserve(m_children.size());
        double width = 0;
        size_t opCount = 0;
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
            // The boundary goes in before the child's own breaks, which lie below it, so the list
            // stays ascending. Children of 40, 30 and 20 points give breaks at 40 and 70.
            if (y > 0)
                frame.addBreak(y);
            const double h = child.height;
            frame.append(std::move(child), x, y, true);
            y += h;
        }
        frame.height = y;
        return frame;
    }

private:
    std::vector<BlockPtr> m_children;
    CrossAxis m_cross;
};

class RowBlock final : public Block {
public:
    RowBlock(std::vector<BlockPtr> children, MainAxis main, CrossAxis cross, bool shrink)
        : m_children(std::move(children))
        , m_main(main)
        , m_cross(cross)
        , m_shrink(shrink)
    {
    }

    // Children without flex are measured first, each limited to the width its predecessors left.
    // The rest is then shared by factor: at a width of 500 with 200 used, factors 1 and 2 get 100
    // and 200.
    Frame layout(const Constraints& c) const override
    {
        std::vector<Frame> frames(m_children.size());
        double used = 0;
        double totalFlex = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            const double f = m_children[i]->flex();
            if (f > 0) {
                totalFlex += f;
                continue;
            }
            frames[i] = m_children[i]->layout(Constraints::loose(std::max(0.0, c.maxWidth - used)));
            used += frames[i].width;
        }
        if (totalFlex > 0) {
            const double free = std::max(0.0, c.maxWidth - used);
            for (size_t i = 0; i < m_children.size(); ++i) {
                const double f = m_children[i]->flex();
                if (f > 0) {
                    frames[i] = m_children[i]->layout(Constraints::tight(free * f / totalFlex));
                    used += frames[i].width;
                }
            }
        }
        Frame frame;
        frame.width = (m_shrink && totalFlex == 0) ? c.constrain(used) : c.maxWidth;
        for (const Frame& f : frames)
            frame.height = std::max(frame.height, f.height);

        const double free = std::max(0.0, frame.width - used);
        double x = 0;
        double gap = 0;
        switch (m_main) {
        case MainAxis::Start: break;
        case MainAxis::End: x = free; break;
        case MainAxis::Center: x = free / 2; break;
        case MainAxis::SpaceBetween:
            // With 90 points free, four children get gaps of 30. A single child stays at the left,
            // and the check avoids a division by zero.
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
            // Breaks are dropped, because a clean cut in one child could run through its
            // neighbour.
            frame.append(std::move(child), x, y, false);
            x += w + gap;
        }
        return frame;
    }

private:
    std::vector<BlockPtr> m_children;
    MainAxis m_main;
    CrossAxis m_cross;
    bool m_shrink;
};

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
        // The frame reports its full share even if the child came back narrower, so the row's sum
        // of widths and later offsets hold.
        frame.width = c.maxWidth;
        return frame;
    }
    double flex() const override { return m_flex; }

private:
    BlockPtr m_child;
    double m_flex;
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
    // RowBlock reads a factor of zero or less as not flexible, so such values become 1.
    return std::make_shared<FlexibleBlock>(std::move(child), flex > 0 ? flex : 1);
}

} // namespace torv::pdf
