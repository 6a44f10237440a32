#pragma once

#include "core/json/ordered_json.h"
#include "features/invoice/models/enum_names.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

enum class PaperPresetKind { A4, A5, Letter, Thermal80, Thermal58, Custom };
enum class PaperOrientation { Portrait, Landscape };

template <> struct EnumNames<PaperPresetKind> {
    static constexpr std::array<const char*, 6> names{"a4",        "a5",        "letter",
                                                      "thermal80", "thermal58", "custom"};
};
template <> struct EnumNames<PaperOrientation> {
    static constexpr std::array<const char*, 2> names{"portrait", "landscape"};
};

QString paperPresetLabel(PaperPresetKind kind);              // "A4", "80 mm Thermal", ...
QString paperOrientationLabel(PaperOrientation orientation); // "Portrait", "Landscape"
bool isThermalPreset(PaperPresetKind kind);

// A page size and its margins in PDF points (1/72 inch); plain numbers so that the domain
// needs no graphics module.
struct PdfPageFormat {
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;

    friend bool operator==(const PdfPageFormat&, const PdfPageFormat&) = default;
};

inline constexpr double pointsPerMillimetre = 72.0 / 25.4;

// The paper of the template configuration. Custom sizes outside the printable range are kept
// as typed (the customizer warns, printing refuses); see isValidCustomSize.
struct PaperSizeConfig {
    PaperPresetKind kind = PaperPresetKind::A4;
    double customWidthMm = 210;
    double customHeightMm = 297;
    PaperOrientation orientation = PaperOrientation::Portrait;
    double marginMm = 14; // the same on all four sides

    // A copy with the fields that change(copy) sets replaced.
    template <class Change> PaperSizeConfig copyWith(Change&& change) const
    {
        PaperSizeConfig copy = *this;
        change(copy);
        return copy;
    }

    // 20 to 2000 mm wide and 20 to 5000 mm high.
    bool isValidCustomSize() const;

    // The least width and height a margin must leave to print on, in millimetres.
    static constexpr double minPrintableMm = 16;
    // Why the margin is refused, or an empty text: a margin below 0 mm (or not a number), or
    // one that leaves less than minPrintableMm of the paper's width or height between the
    // margins. The customizer and the render command refuse such a margin with this text.
    // Thermal rolls print with their own 4 mm margin, and a custom size outside its range has
    // its own message (isValidCustomSize): there only a negative value is refused.
    QString marginProblem() const;
    // The largest margin the paper takes, in millimetres (0 when even none leaves enough room).
    double maxMarginMm() const;

    // Thermal presets: 80 or 58 mm wide, the estimate (200 mm when absent) clamped to 60..2000 mm
    // high, 4 mm margins, orientation ignored. Others: the preset (or custom) size, swapped in
    // landscape, with marginMm on every side.
    PdfPageFormat
    toPdfPageFormat(std::optional<double> estimatedContentHeightMm = std::nullopt) const;

    OrderedJsonObject toJson() const;
    // Missing or unknown names give a4 / portrait; nothing when a value has the wrong type.
    static std::optional<PaperSizeConfig> fromJson(const QJsonObject& json);

    friend bool operator==(const PaperSizeConfig&, const PaperSizeConfig&) = default;
};

} // namespace torv
