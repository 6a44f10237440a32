#pragma once

#include <cmath>

namespace torv::pdf {

// Millimetres to PDF points (1 pt = 1/72 inch).
inline constexpr double kPointsPerMm = 72.0 / 25.4;

// A page size and its four margins, all in PDF points.
struct PdfPageFormat {
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;

    static PdfPageFormat withMargin(double width, double height, double margin)
    {
        return {width, height, margin, margin, margin, margin};
    }
    double contentWidth() const { return width - marginLeft - marginRight; }
    double contentHeight() const { return height - marginTop - marginBottom; }
    // Content width and height above zero, every length finite. Margins that meet or cross
    // leave nothing to lay out into.
    bool hasPrintableArea() const
    {
        const double lengths[] = {width, height, marginLeft, marginTop, marginRight, marginBottom};
        for (double v : lengths) {
            if (!std::isfinite(v))
                return false;
        }
        return contentWidth() > 0 && contentHeight() > 0;
    }
};

} // namespace torv::pdf
