#pragma once

#include "pdf_frame.h"

#include <memory>

namespace torv::pdf {

// Horizontal constraints a parent gives a child; heights always follow content.
struct Constraints {
    double minWidth = 0;
    double maxWidth = 0;

    static Constraints loose(double width) { return {0, width}; }
    static Constraints tight(double width) { return {width, width}; }
    Constraints deflated(double horizontal) const;
    double constrain(double width) const;
};

struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static EdgeInsets all(double v) { return {v, v, v, v}; }
    static EdgeInsets symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

// A piece of document content. Blocks are immutable; laying one out at a width
// yields a Frame, so the same block may be laid out any number of times.
class Block {
public:
    virtual ~Block() = default;
    virtual Frame layout(const Constraints& constraints) const = 0;
    // Share of the free width in a row; 0 for blocks of their own width.
    virtual double flex() const { return 0; }
    // The width the block takes when nothing narrows it: text on unwrapped lines, a row's
    // children side by side. Layouts measure with it before they share out a width, so that
    // amounts get the room they need instead of being wrapped.
    virtual double naturalWidth() const;
};

// Wider than any page: the width a block is laid out at to find its natural width.
inline constexpr double kUnboundedWidth = 1e7;

using BlockPtr = std::shared_ptr<const Block>;

} // namespace torv::pdf
