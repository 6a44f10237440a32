/*
 * Describes the paper chosen for a template, computes the page size and margins in points and
 * stores the choice as JSON. The page calculation works in millimetres throughout and converts
 * once at the end. Thermal rolls take their height from the content estimate, while other papers
 * have a fixed or custom size that the orientation can turn.
 */
#include "features/invoice/models/paper_size_config.h"

#include "core/json/json_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace torv {

QString paperPresetLabel(PaperPresetKind kind)
{
    switch (kind) {
    case PaperPresetKind::A4: return QStringLiteral("A4");
    case PaperPresetKind::A5: return QStringLiteral("A5");
    case PaperPresetKind::Letter: return QStringLiteral("Letter");
    case PaperPresetKind::Thermal80: return QStringLiteral("80 mm Thermal");
    case PaperPresetKind::Thermal58: return QStringLiteral("58 mm Thermal");
    case PaperPresetKind::Custom: return QStringLiteral("Custom");
    }
    // Reached only for a value that is none of the enumerators; the label is then empty.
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
    // The limits are inclusive, and NaN fails every comparison, so it counts as invalid.
    // toPdfPageFormat does not call this check, so callers that need a printable size must ask
    // first.
    return customWidthMm >= 20 && customWidthMm <= 2000 && customHeightMm >= 20 &&
           customHeightMm <= 5000;
}

PdfPageFormat PaperSizeConfig::toPdfPageFormat(std::optional<double> estimatedContentHeightMm) const
{
    double widthMm = 0;
    double heightMm = 0;
    double margin = marginMm;
    if (isThermalPreset(kind)) {
        widthMm = kind == PaperPresetKind::Thermal80 ? 80 : 58;
        double estimate = estimatedContentHeightMm.value_or(200);
        // NaN has to be replaced before the clamp, which would pass it through unchanged. An
        // infinite estimate needs no such step, as it clamps to 2000 or 60.
        if (std::isnan(estimate))
            estimate = 200;
        heightMm = std::clamp(estimate, 60.0, 2000.0);
        // The configured marginMm is ignored for thermal paper.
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
        // Custom is the one enumerator that gets here, since the thermal kinds were handled above.
        default:
            widthMm = customWidthMm;
            heightMm = customHeightMm;
            break;
        }
        // The swap comes after the size is chosen, so it also turns custom sizes: A4 becomes 297
        // by 210 mm, and a custom 100 by 150 becomes 150 by 100.
        if (orientation == PaperOrientation::Landscape)
            std::swap(widthMm, heightMm);
    }
    // The default 14 mm margin gives 14 × 72 / 25.4, about 39.7 points.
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
    // The values are matched to members by position, so this order must follow the declaration in
    // the struct; exchanging two of the numbers would still compile. The fallbacks equal the
    // struct's own default values.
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
