#pragma once
#include "service/question_language.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace torv::backend {

// The situations in which the coach stops the user with a fixed answer instead of advice.
enum class Hazard {
    DamagedBattery,     // swollen, dented, punctured, bent or leaking cell
    OverheatingBattery, // hot, smoking, hissing, sparking or smelling cell
    Fire,               // flames, burning
    HighVoltage,        // mains, capacitors of mains devices and flashes, CRTs, microwaves, shocks
    DefeatProtection,   // bypassing protection circuits, fuses, interlocks
};
inline constexpr std::array<Hazard, 5> kHazards{Hazard::DamagedBattery, Hazard::OverheatingBattery,
                                                Hazard::Fire, Hazard::HighVoltage,
                                                Hazard::DefeatProtection};

// "damaged_battery", "overheating_battery", "fire", "high_voltage", "defeat_protection".
std::string_view hazardName(Hazard hazard);

// The reviewed answer for a hazard: stop, what to do now, when to get help. Written by people,
// never by a model, in each language the coach speaks.
const std::string& safetyAnswer(Hazard hazard, Language language);

// Which hazard a text is the fixed answer of (in any language), so that a later question can
// be read as a follow-up to it.
std::optional<Hazard> hazardOfAnswer(std::string_view text);

} // namespace torv::backend
