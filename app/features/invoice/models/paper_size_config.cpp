/*
 * Turns a paper choice into page measurements in PDF points, judges whether its margin leaves room
 * to print, and reads and writes it as JSON. The margin checks take their measurements from
 * toPdfPageFormat, so a change to sizes, orientation or units there reaches them too. Loading
 * checks value types but not ranges, so callers must ask isValidCustomSize and marginProblem
 * before relying on a loaded size.
 */
#include "features/invoice/models/paper_size_config.h"

#include "core/json/json_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace torv {

QString paperPresetLabel(PaperPresetKind kind)
{
    // With no default case, compilers can warn when a new preset lacks a label; the empty return
    // below only serves values outside the enumeration.
    switch (kind) {
    case PaperPresetKind::A4: return QStringLiteral("A4");
    case PaperPresetKind::A5: return QStringLiteral("A5");
    case PaperPresetKind::Letter: return QStringLiteral("Letter");
    case PaperPresetKind::Thermal80: return QStringLiteral("80 mm Thermal");
    case PaperPresetKind::Thermal58: return QStringLiteral("58 mm Thermal");
    case PaperPresetKind::Custom: return QStringLiteral("Custom");
    }
    return {};
}

QString paperOrientationLabel(PaperOrientation orientation)
{
    return orientation == PaperOrientation::Landscape ? QStringLiteral("Landscape")
                                                      : QStringLiteral("Portrait");
}

bool isThermalPreset(PaperPresetKind kind)
{
    return kind == PaperPresetKind::Thermal80 || kind == PaperPresetKind::Thermal58;
}

bool PaperSizeConfig::isValidCustomSize() const
{
    // NaN fails each of these comparisons, so it counts as invalid.
    return customWidthMm >= 20 && customWidthMm <= 2000 && customHeightMm >= 20 &&
           customHeightMm <= 5000;
}

double PaperSizeConfig::maxMarginMm() const
{
    // The same 4 mm that toPdfPageFormat sets for thermal rolls; the two must change together.
    if (isThermalPreset(kind))
        return 4;
    const PdfPageFormat page = toPdfPageFormat();
    // Letter has a 215.9 mm short side: (215.9 - 16) / 2 is 99.95, offered as 99.9. Paper shorter
    // than 16 mm would go negative, hence the floor of 0.
    const double shortSideMm = std::min(page.width, page.height) / pointsPerMillimetre;
    // Tenths of a millimetre, rounded down so that the largest margin offered is accepted.
    return std::max(0.0, std::floor((shortSideMm - minPrintableMm) / 2 * 10) / 10);
}

QString PaperSizeConfig::marginProblem() const
{
    // Tested before the thermal exit, so a negative or non-finite stored margin is refused even
    // for rolls that ignore it.
    if (!std::isfinite(marginMm) || marginMm < 0)
        return QStringLiteral("Margin must be 0 mm or more.");
    // A custom size outside its range has its own message, and printing refuses it anyway.
    if (isThermalPreset(kind) || (kind == PaperPresetKind::Custom && !isValidCustomSize()))
        return {};
    const PdfPageFormat page = toPdfPageFormat();
    const double widthMm = page.width / pointsPerMillimetre;
    const double heightMm = page.height / pointsPerMillimetre;
    // Compared in points, as laid out, with a hair of slack for the conversion.
    const double printable = std::min(page.width, page.height) - 2 * page.marginLeft;
    // Checking the short side covers both directions, as the margins are equal. On Letter, 100 mm
    // leaves 15.9 mm and is refused.
    if (printable + 1e-6 >= minPrintableMm * pointsPerMillimetre)
        return {};
    return QStringLiteral("A margin of %1 mm leaves too little of this %2 × %3 mm paper to print "
                          "on: use at most %4 mm.")
        .arg(QString::number(marginMm, 'g', 6), QString::number(widthMm, 'g', 6),
             QString::number(heightMm, 'g', 6), QString::number(maxMarginMm(), 'g', 6));
}

PdfPageFormat PaperSizeConfig::toPdfPageFormat(std::optional<double> estimatedContentHeightMm) const
{
    double widthMm = 0;
    double heightMm = 0;
    double margin = marginMm;
    if (isThermalPreset(kind)) {
        widthMm = kind == PaperPresetKind::Thermal80 ? 80 : 58;
        double estimate = estimatedContentHeightMm.value_or(200);
        // std::clamp would pass NaN through into the page height; infinities need no such check
        // because they clamp to a bound.
        if (std::isnan(estimate))
            estimate = 200;
        heightMm = std::clamp(estimate, 60.0, 2000.0);
        margin = 4;
    } else {
        switch (kind) {
        case PaperPresetKind::A4:
            widthMm = 210;
            heightMm = 297;
            break;
        case PaperPresetKind::A5:
            widthMm = 148;
            heightMm = 210;
            break;
        case PaperPresetKind::Letter:
            widthMm = 215.9;
            heightMm = 279.4;
            break;
        // Custom lands here, and so would any new non-thermal preset without its own case.
        default:
            widthMm = customWidthMm;
            heightMm = customHeightMm;
            break;
        }
        // Swaps unconditionally, so a custom size typed wider than high becomes higher than wide
        // in landscape.
        if (orientation == PaperOrientation::Landscape)
            std::swap(widthMm, heightMm);
    }
    const double marginPt = margin * pointsPerMillimetre;
    return PdfPageFormat{
        widthMm * pointsPerMillimetre,
        heightMm * pointsPerMillimetre,
        marginPt,
        marginPt,
        marginPt,
        marginPt,
    };
}

OrderedJsonObject PaperSizeConfig::toJson() const
{
    OrderedJsonObject json;
    json.add(u"kind", enumName(kind))
        .add(u"customWidthMm", customWidthMm)
        .add(u"customHeightMm", customHeightMm)
        .add(u"orientation", enumName(orientation))
        .add(u"marginMm", marginMm);
    return json;
}

std::optional<PaperSizeConfig> PaperSizeConfig::fromJson(const QJsonObject& json)
{
    JsonReader r(json, JsonReader::Recording);
    // The values are positional and must follow the member order of the struct. All fields are
    // read before the single ok() check rejects the document.
    PaperSizeConfig paper{
        enumField(r, u"kind", PaperPresetKind::A4),
        r.number(u"customWidthMm", 210),
        r.number(u"customHeightMm", 297),
        enumField(r, u"orientation", PaperOrientation::Portrait),
        r.number(u"marginMm", 14),
    };
    if (!r.ok())
        return std::nullopt;
    return paper;
}

} // namespace torv
