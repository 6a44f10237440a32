#pragma once
#include "domain/device_kind.h"
#include "domain/guide_content.h"

#include <optional>
#include <string>
#include <string_view>

namespace torv::backend {

// Bounds of a guide kept for everyone: enough for any real teardown, small enough that one
// guide cannot fill the library or the app's screen.
struct GuideBounds {
    static constexpr size_t kMaxContentBytes = 64 * 1024; // the stored content JSON
    static constexpr size_t kMaxGoalChars = 1000;
    static constexpr size_t kMaxStepChars = 1500;
    static constexpr size_t kMaxStepTools = 10;
    static constexpr size_t kMaxTools = 20;
    static constexpr size_t kMaxToolChars = 100;
    static constexpr size_t kMaxWarnings = 12;
    static constexpr size_t kMaxWarningChars = 600;
    static constexpr size_t kMaxCheckpointChars = 1000;
    static constexpr size_t kMaxNextSteps = 10;
    static constexpr size_t kMaxNextStepChars = 600;
};

// The safety wording a guide must carry, recognised in any writer's words. A lithium warning
// names the cell and what harms it (puncturing, bending, prying, shorting, heat, swelling).
bool warnsOfLithiumBattery(std::string_view text);
bool warnsOfCapacitorCharge(std::string_view text);
bool warnsOfHighVoltage(std::string_view text);
bool refersToQualifiedTechnician(std::string_view text);
bool checksCapacitorWithMeter(std::string_view stepText);

// "Very easy" .. "Very difficult" in any case, as the app labels them; -1 for anything else.
int difficultyRank(std::string_view difficulty);
// The label of a rank, in the app's spelling.
std::string difficultyLabel(int rank);

// Why a guide for a device with these hazards may not be kept, or nothing when it may:
// complete, within the bounds, and carrying the warnings and steps its hazards call for.
// contentBytes is the size of the content JSON that would be stored.
std::optional<std::string> guideRejection(const GuideDraft& draft, const DeviceHazards& hazards,
                                          size_t contentBytes);

} // namespace torv::backend
