/*
 * Builds the blocks that space, size, align, decorate or hold together other content. Constraints
 * go down and frames come back: a wrapper adjusts the constraints, lays out its child, then either
 * places the child's frame inside its own or changes that frame directly. Natural widths are
 * passed up separately, so that parents can measure before they share out space. The factory
 * functions at the end are the only way in from outside, and they replace a null child with the
 * empty block wherever the class would dereference it.
 */
#include "pdf_blocks.h"

#include <algorithm>

namespace torv::pdf {
namespace {

class EmptyBlock final : public Block {
public:
    Frame layout(const Constraints& c) const override
    {
        Frame frame;
        // Fills the minimum width, so that under tight constraints an empty block still takes up
        // its assigned space.
        frame.width = c.minWidth;
        return frame;
    }
    double naturalWidth() const override { return 0; }
};

class PaddingBlock final : public Block {
public:
    PaddingBlock(const EdgeInsets& insets, BlockPtr child)
        : m_insets(insets)
        , m_child(std::move(child))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        // The child gets what the insets leave: with 10 points on both sides and a maximum of 200,
        // it may use 180. A child 50 wide then makes a frame of 70, unless the minimum width is
        // larger.
        Frame child = m_child->layout(c.deflated(m_insets.horizontal()));
        Frame frame;
        frame.width = c.constrain(child.width + m_insets.horizontal());
        frame.height = child.height + m_insets.vertical();
        frame.append(std::move(child), m_insets.left, m_insets.top, true);
        return frame;
    }
    double naturalWidth() const override { return m_child->naturalWidth() + m_insets.horizontal(); }

private:
    EdgeInsets m_insets;
    BlockPtr m_child;
};

class SizedBlock final : public Block {
public:
    SizedBlock(std::optional<double> width, std::optional<double> height, BlockPtr child)
        : m_width(width)
        , m_height(height)
        , m_child(std::move(child))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame;
        if (m_child) {
            // A fixed width is passed on as a tight constraint, cut to the available space: 120
            // asked for where 90 is left lays the child out at 90.
            const Constraints inner =
                m_width ? Constraints::tight(std::min(*m_width, c.maxWidth)) : c;
            frame = m_child->layout(inner);
        }
        if (m_width) {
            // Set again after the child's layout, because the child may report a width other than
            // the one it was given.
            frame.width = std::min(*m_width, c.maxWidth);
            frame.keepTogether(); // a sized box stays on one page
        } else if (!m_child)
            frame.width = c.minWidth;
        if (m_height) {
            // Replaces the child's own height; the child is neither laid out again nor scaled to
            // match.
            frame.height = *m_height;
            frame.keepTogether();
        }
        return frame;
    }
    double naturalWidth() const override
    {
        if (m_width)
            return *m_width;
        return m_child ? m_child->naturalWidth() : 0;
    }

private:
    std::optional<double> m_width;
    std::optional<double> m_height;
    BlockPtr m_child;
};

class AlignBlock final : public Block {
public:
    AlignBlock(TextAlign where, BlockPtr child)
        : m_where(where)
        , m_child(std::move(child))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        // Loose constraints drop the parent's minimum, so the child keeps its own width and there
        // is room to shift it. In a width of 200, a child of 50 starts at 75 when centred and at
        // 150 when right-aligned.
        Frame child = m_child->layout(Constraints::loose(c.maxWidth));
        Frame frame;
        frame.width = c.maxWidth;
        frame.height = child.height;
        double x = 0;
        if (m_where == TextAlign::Center)
            x = (frame.width - child.width) / 2;
        else if (m_where == TextAlign::Right)
            x = frame.width - child.width;
        frame.append(std::move(child), x, 0, false); // an aligned block stays on one page
        return frame;
    }
    // The inherited measurement would return kUnboundedWidth, since layout claims the full width
    // it is offered.
    double naturalWidth() const override { return m_child->naturalWidth(); }

private:
    TextAlign m_where;
    BlockPtr m_child;
};

class BoxBlock final : public Block {
public:
    BoxBlock(const BoxStyle& style, BlockPtr child)
        : m_style(style)
        , m_child(std::move(child))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        const EdgeInsets& pad = m_style.padding;
        // A styled width includes the padding: 100 with 10 on both sides leaves the child exactly
        // 80. Without one, the box is as wide as its child plus padding, within the parent's
        // constraints.
        const double outerMax = m_style.width ? std::min(*m_style.width, c.maxWidth) : c.maxWidth;
        const Constraints outer = m_style.width ? Constraints::tight(outerMax) : c;
        Frame child;
        if (m_child)
            child = m_child->layout(outer.deflated(pad.horizontal()));
        Frame frame;
        frame.width = outer.constrain(child.width + pad.horizontal());
        // A styled height is also the outer height, so padding is not added to it. The child's
        // size must be read here, before the child is moved into the frame below.
        frame.height = m_style.height ? *m_style.height : child.height + pad.vertical();
        const QRectF rect(0, 0, frame.width, frame.height);
        // The fill is added before the child and the border after it, so that the background lies
        // beneath the content. A fully transparent fill adds no operation.
        if (m_style.fill.isValid() && m_style.fill.alpha() > 0) {
            DrawOp op;
            op.kind = DrawOp::Kind::Fill;
            op.bounds = rect;
            op.color = m_style.fill;
            op.radius = m_style.radius;
            frame.ops.push_back(std::move(op));
        }
        frame.append(std::move(child), pad.left, pad.top, false);
        if (m_style.borderWidth > 0 && m_style.borderColor.isValid()) {
            DrawOp op;
            const double bw = m_style.borderWidth;
            // The bottom border is a filled strip inside the frame, not a stroke: height 30 and
            // border width 2 put it at 28. The radius does not apply to it.
            if (m_style.bottomBorderOnly) {
                op.kind = DrawOp::Kind::Fill;
                op.bounds = QRectF(0, frame.height - bw, frame.width, bw);
            } else {
                op.kind = DrawOp::Kind::Stroke;
                op.bounds = rect;
                op.penWidth = bw;
                op.radius = m_style.radius;
            }
            op.color = m_style.borderColor;
            frame.ops.push_back(std::move(op));
        }
        return frame;
    }
    double naturalWidth() const override
    {
        if (m_style.width)
            return *m_style.width;
        return (m_child ? m_child->naturalWidth() : 0) + m_style.padding.horizontal();
    }

private:
    BoxStyle m_style;
    BlockPtr m_child;
};

class RuleBlock final : public Block {
public:
    RuleBlock(double thickness, const QColor& color)
        : m_thickness(thickness)
        , m_color(color)
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame;
        frame.width = c.maxWidth;
        frame.height = m_thickness;
        DrawOp op;
        op.kind = DrawOp::Kind::Fill;
        op.bounds = QRectF(0, 0, frame.width, m_thickness);
        op.color = m_color;
        frame.ops.push_back(std::move(op));
        return frame;
    }
    // A rule stretches to whatever width it gets, so it asks for none; measuring its layout would
    // yield kUnboundedWidth.
    double naturalWidth() const override { return 0; }

private:
    double m_thickness;
    QColor m_color;
};

class KeepTogetherBlock final : public Block {
public:
    explicit KeepTogetherBlock(BlockPtr child)
        : m_child(std::move(child))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        Frame frame = m_child->layout(c);
        frame.keepTogether();
        return frame;
    }
    // Passes the child's share on; with the base class's 0, a wrapped flexible child would count
    // in a row as a block of its own width.
    double flex() const override { return m_child->flex(); }
    double naturalWidth() const override { return m_child->naturalWidth(); }

private:
    BlockPtr m_child;
};

// As wide as the child needs, at least `width`, at most the width there is.
class AtLeastWideBlock final : public Block {
public:
    AtLeastWideBlock(double width, BlockPtr child)
        : m_width(width)
        , m_child(std::move(child))
    {
    }
    Frame layout(const Constraints& c) const override
    {
        // With m_width 60, a child needing 85 gets 85 and one needing 40 gets 60; if only 50 is
        // available, both get 50.
        const double width = std::min(c.maxWidth, std::max(m_width, m_child->naturalWidth()));
        Frame frame = m_child->layout(Constraints::tight(width));
        frame.width = width;
        return frame;
    }
    double naturalWidth() const override { return std::max(m_width, m_child->naturalWidth()); }

private:
    double m_width;
    BlockPtr m_child;
};

} // namespace

BlockPtr keepTogether(BlockPtr child)
{
    // The class calls its child without a null check, so a missing one becomes the empty block
    // here.
    return std::make_shared<KeepTogetherBlock>(child ? std::move(child) : empty());
}

BlockPtr atLeastWide(double width, BlockPtr child)
{
    return std::make_shared<AtLeastWideBlock>(width, child ? std::move(child) : empty());
}

BlockPtr empty()
{
    // One instance can be shared by all callers because blocks are immutable.
    static const BlockPtr instance = std::make_shared<EmptyBlock>();
    return instance;
}

BlockPtr padding(const EdgeInsets& insets, BlockPtr child)
{
    return std::make_shared<PaddingBlock>(insets, child ? std::move(child) : empty());
}

BlockPtr vspace(double height)
{
    // With no width and no child, the spacer takes the minimum width and has a natural width of 0,
    // so it never widens its parent.
    return std::make_shared<SizedBlock>(std::nullopt, height, nullptr);
}

BlockPtr hspace(double width) { return std::make_shared<SizedBlock>(width, 0.0, nullptr); }

BlockPtr sized(std::optional<double> width, std::optional<double> height, BlockPtr child)
{
    // Null is passed through, as SizedBlock checks for a missing child itself; BoxBlock does the
    // same.
    return std::make_shared<SizedBlock>(width, height, std::move(child));
}

BlockPtr align(TextAlign where, BlockPtr child)
{
    return std::make_shared<AlignBlock>(where, child ? std::move(child) : empty());
}

BlockPtr box(const BoxStyle& style, BlockPtr child)
{
    return std::make_shared<BoxBlock>(style, std::move(child));
}

BlockPtr rule(double thickness, const QColor& color)
{
    return std::make_shared<RuleBlock>(thickness, color);
}

} // namespace torv::pdf
