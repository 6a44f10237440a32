/*
 * Draws the picture for a repair step, a device with one area marked and the step number in a
 * badge, and picks that area from the step's text. renderStepIllustration paints grid, device,
 * mark and badge in this order, each over the last, then averages the Canvas down and encodes it
 * as PNG. The shape helpers describe a shape as a bounding box and an inside test for
 * Canvas::paint. drawDevice returns a Box in output pixels, and markArea places its marks relative
 * to that. The names in deviceKinds and stepAreas have to agree with the strings those two
 * compare.
 */
#include "media/step_illustrator.h"

#include "media/png_writer.h"
#include "util/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace torv::backend {

namespace {

// Channels run from 0 to 1 and stay fractions through each blend; only downsample rounds them to
// bytes.
struct Rgb {
    float r, g, b;
};

// The illustration palette: dark bench, slate device, amber marks, teal for "done".
struct Palette {
    Rgb background{0x11 / 255.f, 0x16 / 255.f, 0x1d / 255.f};
    Rgb grid{0x18 / 255.f, 0x1f / 255.f, 0x28 / 255.f};
    Rgb body{0x1e / 255.f, 0x26 / 255.f, 0x31 / 255.f};
    Rgb detail{0x2a / 255.f, 0x34 / 255.f, 0x42 / 255.f};
    Rgb outline{0x9a / 255.f, 0xa7 / 255.f, 0xb4 / 255.f};
    Rgb amber{0xf5 / 255.f, 0xa5 / 255.f, 0x24 / 255.f};
    Rgb teal{0x3b / 255.f, 0xa9 / 255.f, 0x9c / 255.f};
    Rgb ink{0x1a / 255.f, 0x12 / 255.f, 0x05 / 255.f};
};
const Palette kPalette;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
// The canvas is 1280 by 800, so at 12 bytes a pixel each drawing holds about 12 MB while it is
// made.
constexpr int kScale = 2; // drawn at twice the size and averaged down, for smooth edges

class Canvas {
public:
    Canvas()
        : w_(kWidth * kScale)
        , h_(kHeight * kScale)
        , px_(static_cast<size_t>(w_ * h_), kPalette.background)
    {
    }

    // Paints every pixel of the box whose centre satisfies the test (coordinates in output pixels).
    template <class Inside>
    void paint(float x0, float y0, float x1, float y1, const Inside& inside, Rgb c,
               float alpha = 1.f)
    {
        // The box is widened to whole canvas pixels and cut at the canvas edge, so shapes may hang
        // over it. A line of width 1 at x = 32 covers 31.5 to 32.5, which is canvas columns 63 and
        // 64.
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0 * kScale)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0 * kScale)));
        const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1 * kScale)));
        const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1 * kScale)));
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                // The centre of the canvas pixel in output coordinates: column 63 gives 63.5 / 2 =
                // 31.75.
                const float fx = (static_cast<float>(x) + 0.5f) / kScale;
                const float fy = (static_cast<float>(y) + 0.5f) / kScale;
                if (!inside(fx, fy))
                    continue;
                auto& p = px_[static_cast<size_t>(y * w_ + x)];
                // Moves the old colour towards the new one by alpha: 1 replaces it, 0.28 mixes in
                // 28 percent. What was painted before shows through, so the order of calls
                // matters.
                p.r += (c.r - p.r) * alpha;
                p.g += (c.g - p.g) * alpha;
                p.b += (c.b - p.b) * alpha;
            }
        }
    }

    // Each output pixel is the mean of its 2 by 2 canvas pixels. If a shape covers two of the
    // four, the result lies halfway between shape and background, which is what smooths the edges.
    std::vector<std::uint8_t> downsample() const
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(kWidth * kHeight * 3));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                float r = 0, g = 0, b = 0;
                for (int dy = 0; dy < kScale; ++dy) {
                    for (int dx = 0; dx < kScale; ++dx) {
                        const auto& p =
                            px_[static_cast<size_t>((y * kScale + dy) * w_ + x * kScale + dx)];
                        r += p.r;
                        g += p.g;
                        b += p.b;
                    }
                }
                const float n = kScale * kScale;
                auto* o = &out[static_cast<size_t>((y * kWidth + x) * 3)];
                // Adding 0.5 rounds to the nearest byte, as the cast cuts off the fraction. A full
                // channel becomes 255.5 and then 255, so it still fits.
                o[0] = static_cast<std::uint8_t>(std::clamp(r / n, 0.f, 1.f) * 255.f + 0.5f);
                o[1] = static_cast<std::uint8_t>(std::clamp(g / n, 0.f, 1.f) * 255.f + 0.5f);
                o[2] = static_cast<std::uint8_t>(std::clamp(b / n, 0.f, 1.f) * 255.f + 0.5f);
            }
        }
        return out;
    }

private:
    // Must stay declared before px_: members are initialised in this order, and the size of px_ is
    // computed from both.
    int w_, h_;
    std::vector<Rgb> px_;
};

// Top left corner and size in output pixels. Boxes are written as bare braces throughout, so the
// field order must not change.
struct Box {
    float x, y, w, h;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

bool inRoundRect(const Box& b, float r, float px, float py)
{
    if (px < b.x || py < b.y || px > b.x + b.w || py > b.y + b.h)
        return false;
    // How far the point reaches into a corner zone, 0 between the zones. In a box at 0,0 with r =
    // 10, the point 2,2 gives 8 and 8, and 128 > 100 puts it outside; 4,4 gives 6 and 6, and 72 is
    // inside.
    const float qx = std::max(std::max(b.x + r - px, px - (b.x + b.w - r)), 0.f);
    const float qy = std::max(std::max(b.y + r - py, py - (b.y + b.h - r)), 0.f);
    return qx * qx + qy * qy <= r * r;
}

void fillRoundRect(Canvas& c, const Box& b, float r, Rgb color, float alpha = 1.f)
{
    c.paint(
        b.x, b.y, b.x + b.w, b.y + b.h, [&](float x, float y) { return inRoundRect(b, r, x, y); },
        color, alpha);
}

void strokeRoundRect(Canvas& c, const Box& b, float r, float width, Rgb color, float alpha = 1.f)
{
    // The stroke lies wholly inside the box: a point counts if it is in the outer shape but not in
    // this smaller one. The inner radius shrinks by the same width, and not below 0, so the line
    // keeps its thickness round the corners.
    const Box inner{b.x + width, b.y + width, b.w - 2 * width, b.h - 2 * width};
    c.paint(
        b.x, b.y, b.x + b.w, b.y + b.h,
        [&](float x, float y) {
            return inRoundRect(b, r, x, y) && !inRoundRect(inner, std::max(r - width, 0.f), x, y);
        },
        color, alpha);
}

void fillCircle(Canvas& c, float cx, float cy, float radius, Rgb color, float alpha = 1.f)
{
    c.paint(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [&](float x, float y) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        },
        color, alpha);
}

// The ring grows inwards from radius. width must not exceed radius, because squaring a negative
// difference would make a hole again.
void strokeCircle(Canvas& c, float cx, float cy, float radius, float width, Rgb color,
                  float alpha = 1.f)
{
    c.paint(
        cx - radius, cy - radius, cx + radius, cy + radius,
        [&](float x, float y) {
            const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d2 <= radius * radius && d2 >= (radius - width) * (radius - width);
        },
        color, alpha);
}

// Paints the points within half the width of the segment, which gives round ends.
void line(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb color,
          float alpha = 1.f)
{
    const float half = width / 2;
    c.paint(
        std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
        std::max(y0, y1) + half,
        [&](float x, float y) {
            const float dx = x1 - x0, dy = y1 - y0;
            const float len2 = dx * dx + dy * dy;
            // t is the place of the nearest point along the segment, 0 at the start and 1 at the
            // end. Equal ends would divide by zero; with t = 0 they give a dot instead.
            float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
            t = std::clamp(t, 0.f, 1.f);
            const float ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            return ex * ex + ey * ey <= half * half;
        },
        color, alpha);
}

// 5x7 digits for the step badge.
constexpr std::array<std::array<std::uint8_t, 7>, 10> kDigits{{
    {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e},
    {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e},
    {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f},
    {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e},
    {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02},
    {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e},
    {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e},
    {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e},
    {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c},
}};

// Centres the digits on cx, cy, with one cell between them. For 12 with cell 3.4 a digit is 17
// wide and the whole 37.4, so at cx = 44 it starts at 25.3. number must not be negative, as a
// minus sign has no entry in kDigits.
void drawNumber(Canvas& c, int number, float cx, float cy, float cell, Rgb color)
{
    const std::string text = std::to_string(number);
    const float glyphW = 5 * cell, gap = cell;
    const float totalW =
        static_cast<float>(text.size()) * glyphW + static_cast<float>(text.size() - 1) * gap;
    float x = cx - totalW / 2;
    const float y = cy - 3.5f * cell;
    for (char ch : text) {
        const auto& rows = kDigits[static_cast<size_t>(ch - '0')];
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                // The low five bits of a row are its columns, with 0x10 the leftmost.
                if (rows[static_cast<size_t>(row)] & (0x10 >> col)) {
                    const Box cellBox{x + static_cast<float>(col) * cell,
                                      y + static_cast<float>(row) * cell, cell, cell};
                    // Radius 0 keeps the cells square, so neighbours join into solid strokes.
                    fillRoundRect(c, cellBox, 0, color);
                }
            }
        }
        x += glyphW + gap;
    }
}

// Draws the device and returns the box the step areas are placed in.
Box drawDevice(Canvas& c, std::string_view kind)
{
    // Coordinates are fixed for the 640 by 400 picture. A kind without a branch, "box" among them,
    // gets the last drawing.
    const Rgb body = kPalette.body, outline = kPalette.outline, detail = kPalette.detail;
    // The outline is painted after the fill, which would otherwise cover it.
    auto slab = [&](Box b, float r) {
        fillRoundRect(c, b, r, body);
        strokeRoundRect(c, b, r, 3, outline);
        return b;
    };
    if (kind == "phone" || kind == "ereader") {
        Box b = slab({235, 45, 170, 310}, 26);
        fillRoundRect(c, {b.x + 12, b.y + 14, b.w - 24, b.h - 28}, 16, detail);
        return b;
    }
    if (kind == "tablet" || kind == "tv") {
        Box b = slab({110, 55, 420, 270}, kind == "tv" ? 6.f : 22.f);
        fillRoundRect(c, {b.x + 14, b.y + 14, b.w - 28, b.h - 28}, kind == "tv" ? 2.f : 12.f,
                      detail);
        if (kind == "tv") {
            fillRoundRect(c, {300, 325, 40, 30}, 2, detail);
            fillRoundRect(c, {240, 350, 160, 10}, 4, outline);
        }
        return b;
    }
    if (kind == "laptop") {
        Box lid = slab({150, 40, 340, 200}, 12);
        fillRoundRect(c, {lid.x + 12, lid.y + 12, lid.w - 24, lid.h - 24}, 6, detail);
        Box base = slab({110, 245, 420, 110}, 14);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 12; ++col) {
                fillRoundRect(c,
                              {base.x + 40 + static_cast<float>(col) * 28,
                               base.y + 14 + static_cast<float>(row) * 22, 22, 16},
                              3, detail);
            }
        }
        // Encloses lid and base together: 110 to 530 across and 40 to 355 down.
        return Box{110, 40, 420, 315};
    }
    if (kind == "handheld") {
        Box b = slab({80, 110, 480, 190}, 60);
        fillRoundRect(c, {200, 130, 240, 150}, 8, detail);
        strokeCircle(c, 135, 170, 24, 3, outline);
        strokeCircle(c, 505, 240, 24, 3, outline);
        return b;
    }
    if (kind == "controller") {
        // The three fills come first, so that the grip outlines stay visible where the middle part
        // overlaps them.
        fillCircle(c, 200, 240, 95, body);
        fillCircle(c, 440, 240, 95, body);
        fillRoundRect(c, {200, 130, 240, 150}, 40, body);
        strokeCircle(c, 200, 240, 95, 3, outline);
        strokeCircle(c, 440, 240, 95, 3, outline);
        strokeCircle(c, 250, 255, 26, 3, outline);
        strokeCircle(c, 390, 255, 26, 3, outline);
        // Spans both grips, from 200 - 95 = 105 to 440 + 95 = 535, and from the top of the middle
        // part down to 240 + 95 = 335.
        return Box{105, 130, 430, 205};
    }
    if (kind == "camera") {
        Box b = slab({130, 95, 380, 230}, 18);
        fillRoundRect(c, {160, 70, 110, 30}, 8, body);
        fillCircle(c, 320, 210, 88, detail);
        strokeCircle(c, 320, 210, 88, 3, outline);
        strokeCircle(c, 320, 210, 58, 3, outline);
        return b;
    }
    if (kind == "drone") {
        // The arms start at the centre and are drawn before the hull, which hides their inner
        // ends. The hull alone is returned, so marks land on it and not on the circles around it.
        for (auto [x, y] : std::array<std::pair<float, float>, 4>{
                 {{170, 110}, {470, 110}, {170, 300}, {470, 300}}}) {
            line(c, 320, 205, x, y, 14, body);
            strokeCircle(c, x, y, 62, 3, outline);
        }
        Box b = slab({245, 150, 150, 110}, 30);
        fillCircle(c, 320, 205, 18, detail);
        return b;
    }
    if (kind == "watch") {
        // Both strap pieces reach 5 pixels under the body, which is drawn after them and leaves no
        // gap.
        fillRoundRect(c, {255, 10, 130, 70}, 14, detail);
        fillRoundRect(c, {255, 320, 130, 70}, 14, detail);
        Box b = slab({220, 75, 200, 250}, 48);
        fillRoundRect(c, {b.x + 16, b.y + 16, b.w - 32, b.h - 32}, 36, detail);
        fillRoundRect(c, {420, 150, 14, 40}, 5, outline);
        return b;
    }
    if (kind == "earbuds") {
        Box b = slab({190, 110, 260, 200}, 70);
        line(c, 195, 170, 445, 170, 3, outline);
        fillRoundRect(c, {300, 180, 40, 12}, 5, outline);
        return b;
    }
    if (kind == "headphones") {
        strokeCircle(c, 320, 220, 165, 16, body);
        // Wipes the lower half of the ring to leave the headband arc. This must come before the
        // cups, which start at 190 and would be cut off at 220; the grid below 220 goes too.
        c.paint(
            0, 220, 640, 400, [](float, float) { return true; }, kPalette.background);
        Box left = slab({120, 190, 90, 150}, 40);
        Box right = slab({430, 190, 90, 150}, 40);
        (void)left;
        (void)right;
        // From the top of the arc, 220 - 165 = 55, to the bottom of the cups at 340, and from the
        // left cup's outer side to the right cup's.
        return Box{120, 55, 400, 285};
    }
    if (kind == "speaker") {
        Box b = slab({110, 110, 420, 190}, 90);
        for (int i = 0; i < 9; ++i) {
            for (int j = 0; j < 3; ++j) {
                fillCircle(c, 190 + static_cast<float>(i) * 32, 165 + static_cast<float>(j) * 40, 6,
                           detail);
            }
        }
        return b;
    }
    if (kind == "round") {
        fillCircle(c, 320, 200, 160, body);
        strokeCircle(c, 320, 200, 160, 3, outline);
        strokeCircle(c, 320, 200, 100, 3, detail);
        return Box{160, 40, 320, 320};
    }
    if (kind == "vr") {
        Box b = slab({120, 100, 400, 210}, 60);
        strokeCircle(c, 235, 205, 55, 3, outline);
        strokeCircle(c, 405, 205, 55, 3, outline);
        return b;
    }
    if (kind == "tool") {
        slab({120, 90, 330, 120}, 30);
        slab({260, 200, 90, 150}, 18);
        fillRoundRect(c, {450, 135, 90, 30}, 6, outline);
        // Covers all three parts: 120 to 540 across and 90 to 350 down.
        return Box{120, 90, 420, 260};
    }
    if (kind == "console") {
        Box b = slab({90, 120, 460, 170}, 16);
        line(c, 110, 205, 530, 205, 3, detail);
        fillRoundRect(c, {440, 150, 80, 10}, 4, outline);
        return b;
    }
    // "box": routers, drives, printers, power banks, graphics cards, appliances.
    Box b = slab({110, 90, 420, 230}, 16);
    fillRoundRect(c, {b.x + 24, b.y + 24, b.w - 48, 24}, 6, detail);
    return b;
}

// Marks one area on the device box d. An area without a branch, such as "overview", leaves the
// device unmarked.
void markArea(Canvas& c, const Box& d, std::string_view area)
{
    const Rgb amber = kPalette.amber;
    // Turns fractions of the device box into pixels, so that one set of numbers serves each
    // device. The battery zone on the phone box, 235,45 with size 170 by 310, starts at
    // 272.4,175.2 and measures 95.2 by 130.2.
    auto rel = [&](float fx, float fy, float fw, float fh) {
        return Box{d.x + d.w * fx, d.y + d.h * fy, d.w * fw, d.h * fh};
    };
    auto zone = [&](Box b) {
        // The weak fill lets the device details show through; the full outline keeps the zone
        // readable.
        fillRoundRect(c, b, 10, amber, 0.28f);
        strokeRoundRect(c, b, 10, 3, amber);
    };
    if (area == "screws") {
        for (auto [fx, fy] : std::array<std::pair<float, float>, 4>{
                 {{0.08f, 0.08f}, {0.92f, 0.08f}, {0.08f, 0.92f}, {0.92f, 0.92f}}}) {
            const float x = d.x + d.w * fx, y = d.y + d.h * fy;
            fillCircle(c, x, y, 11, amber);
            line(c, x - 6, y, x + 6, y, 3, kPalette.ink);
            line(c, x, y - 6, x, y + 6, 3, kPalette.ink);
        }
    } else if (area == "edge") {
        // The frame runs 8 pixels outside the device, so it doesn't hide the outline. The bar
        // below crosses the left edge, from 30 pixels outside to 10 inside.
        strokeRoundRect(c, {d.x - 8, d.y - 8, d.w + 16, d.h + 16}, 24, 6, amber);
        line(c, d.x - 30, d.y + d.h * 0.7f, d.x + 10, d.y + d.h * 0.7f, 8, amber);
    } else if (area == "back") {
        fillRoundRect(c, d, 18, amber, 0.22f);
    } else if (area == "battery") {
        zone(rel(0.22f, 0.42f, 0.56f, 0.42f));
        // A small terminal, centred at 0.5 and ending at 0.36 + 0.06 = 0.42, where the zone
        // begins.
        fillRoundRect(c, rel(0.46f, 0.36f, 0.08f, 0.06f), 3, amber);
    } else if (area == "connector") {
        zone(rel(0.62f, 0.14f, 0.24f, 0.14f));
    } else if (area == "board") {
        zone(rel(0.12f, 0.1f, 0.76f, 0.3f));
    } else if (area == "display") {
        strokeRoundRect(c, rel(0.06f, 0.06f, 0.88f, 0.88f), 12, 5, amber);
    } else if (area == "ports") {
        zone(rel(0.36f, 0.86f, 0.28f, 0.12f));
    } else if (area == "camera") {
        strokeCircle(c, d.x + d.w * 0.25f, d.y + d.h * 0.18f, 30, 6, amber);
    } else if (area == "fan") {
        const float cx = d.x + d.w * 0.68f, cy = d.y + d.h * 0.5f;
        strokeCircle(c, cx, cy, 48, 5, amber);
        for (int i = 0; i < 5; ++i) {
            // 1.2566 radians is a fifth of a full turn, so the five blades are evenly spaced. At
            // length 40 they stay inside the ring of radius 48.
            const float a = static_cast<float>(i) * 1.2566f;
            line(c, cx, cy, cx + std::cos(a) * 40, cy + std::sin(a) * 40, 5, amber);
        }
    } else if (area == "storage") {
        zone(rel(0.1f, 0.55f, 0.26f, 0.3f));
    } else if (area == "buttons") {
        // Each button is 14 wide and sits 4 pixels inside the right edge and 10 outside, at 20, 35
        // and 50 percent of the height.
        for (int i = 0; i < 3; ++i)
            fillRoundRect(
                c, {d.x + d.w - 4, d.y + d.h * (0.2f + 0.15f * static_cast<float>(i)), 14, 26}, 5,
                amber);
    } else if (area == "speaker") {
        for (int i = 0; i < 6; ++i)
            fillRoundRect(c,
                          {d.x + d.w * 0.3f + static_cast<float>(i) * d.w * 0.07f, d.y + d.h * 0.8f,
                           10, d.h * 0.1f},
                          4, amber);
    } else if (area == "reassembly") {
        strokeRoundRect(c, {d.x - 8, d.y - 8, d.w + 16, d.h + 16}, 24, 5, kPalette.teal);
        // The two strokes of a tick, which meet at the same point, 10 left of and 30 below the
        // centre.
        line(c, d.cx() - 40, d.cy(), d.cx() - 10, d.cy() + 30, 14, kPalette.teal);
        line(c, d.cx() - 10, d.cy() + 30, d.cx() + 50, d.cy() - 35, 14, kPalette.teal);
    }
}

// Entries with fewer than six words are filled up with empty ones, which inferStepArea skips.
struct AreaWords {
    std::string_view area;
    std::array<std::string_view, 6> words;
};

// Words must be in lower case, as they are searched for in lowered text. "overview" and
// "reassembly" have no entry because inferStepArea chooses them by other means.
constexpr std::array<AreaWords, 13> kAreaWords{{
    {"battery", {"battery", "cell", "pull tab", "stretch-release", "", ""}},
    {"connector", {"connector", "disconnect", "flex", "cable", "ribbon", "antenna"}},
    {"screws", {"screw", "screws", "pentalobe", "tri-point", "torx", "phillips"}},
    {"edge", {"heat", "pry", "opening pick", "suction", "clips", "seam"}},
    {"fan", {"fan", "heatsink", "thermal", "cooler", "vent", ""}},
    {"storage", {"ssd", "storage", "drive", "memory", "ram", "sd card"}},
    {"display", {"display", "screen", "panel", "digitizer", "lcd", "oled"}},
    {"board", {"board", "motherboard", "shield", "bracket", "chip", ""}},
    {"camera", {"camera", "lens", "sensor", "", "", ""}},
    {"ports", {"port", "usb", "charging", "jack", "dock", ""}},
    {"buttons", {"button", "trigger", "stick", "joystick", "key", ""}},
    {"speaker", {"speaker", "driver", "microphone", "earpiece", "", ""}},
    {"back", {"back cover", "bottom case", "back glass", "rear", "shell", "housing"}},
}};

} // namespace

// Built once, on the first call, and then shared by reference. A new kind also needs a branch in
// drawDevice, or it gets the general box.
const std::vector<std::string>& deviceKinds()
{
    static const std::vector<std::string> kinds{
        "phone",      "ereader", "tablet", "tv",    "laptop",  "handheld",
        "controller", "camera",  "drone",  "watch", "earbuds", "headphones",
        "speaker",    "round",   "vr",     "tool",  "console", "box"};
    return kinds;
}

// A new area needs a branch in markArea to show a mark, and words in kAreaWords to be found from
// text.
const std::vector<std::string>& stepAreas()
{
    static const std::vector<std::string> areas{
        "overview", "screws", "edge", "back",    "battery", "connector", "board",     "display",
        "ports",    "camera", "fan",  "storage", "buttons", "speaker",   "reassembly"};
    return areas;
}

// An exact, case-sensitive match; MediaService::find uses it to refuse paths before anything is
// drawn.
bool isDeviceKind(std::string_view kind)
{
    const auto& k = deviceKinds();
    return std::find(k.begin(), k.end(), kind) != k.end();
}

bool isStepArea(std::string_view area)
{
    const auto& a = stepAreas();
    return std::find(a.begin(), a.end(), area) != a.end();
}

// Picks the area whose word comes first in the text. "Remove the screws, then lift the battery"
// finds "screw" at 11 and "battery" at 33, so it gives "screws". Without a match the result is
// "overview".
std::string inferStepArea(std::string_view stepText, bool isLastStep)
{
    const std::string text = toLowerAscii(stepText);
    // Checked before the word table, which would otherwise choose by the first part named in a
    // closing step. Earlier steps that mention a test or a reversal go by the table.
    if (isLastStep &&
        (text.find("reassembl") != std::string::npos || text.find("reverse") != std::string::npos ||
         text.find("test") != std::string::npos)) {
        return "reassembly";
    }
    size_t bestPos = std::string::npos;
    std::string_view best = "overview";
    for (const auto& entry : kAreaWords) {
        for (auto word : entry.words) {
            // An empty word would be found at position 0 and beat the real ones.
            if (word.empty())
                continue;
            const auto pos = text.find(word);
            // The comparison is strict, so if two words start at the same place, the earlier entry
            // in kAreaWords wins.
            if (pos != std::string::npos && (bestPos == std::string::npos || pos < bestPos)) {
                bestPos = pos;
                best = entry.area;
            }
        }
    }
    return std::string(best);
}

std::string renderStepIllustration(std::string_view kind, std::string_view area, int stepNumber)
{
    Canvas c;
    // Grid lines stand 32 pixels apart, at 0 to 608 across and 0 to 384 down. They come first so
    // that the device covers them.
    for (int x = 0; x < kWidth; x += 32)
        line(c, static_cast<float>(x), 0, static_cast<float>(x), kHeight, 1, kPalette.grid);
    for (int y = 0; y < kHeight; y += 32)
        line(c, 0, static_cast<float>(y), kWidth, static_cast<float>(y), 1, kPalette.grid);
    const Box device = drawDevice(c, kind);
    markArea(c, device, area);
    // Painted after the marks, so the number stays readable where a mark reaches into the corner.
    fillCircle(c, 44, 44, 26, kPalette.amber);
    // The clamp rules out a minus sign and a third digit; two digits are 37.4 wide and fit the
    // badge's diameter of 52.
    drawNumber(c, std::clamp(stepNumber, 0, 99), 44, 44, 3.4f, kPalette.ink);
    return encodePngRgb(kWidth, kHeight, c.downsample());
}

} // namespace torv::backend
