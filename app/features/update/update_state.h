#pragma once

#include "core/app_export.h"
#include "features/update/update_checks.h"
#include "features/update/update_info.h"

#include <QString>

#include <optional>

namespace torv {

// What the update controller publishes: a whole new value on every change.
struct TORV_APP_EXPORT UpdateState {
    UpdatePhase phase = UpdatePhase::Idle;
    std::optional<UpdateInfo> info{};
    double progress = 0.0; // download progress, 0…1
    std::optional<QString> error{};

    // A phase or progress not given keeps its value and the info is always kept; the error
    // is the one given, so every other change clears it.
    UpdateState copyWith(std::optional<UpdatePhase> phase = std::nullopt,
                         std::optional<double> progress = std::nullopt,
                         std::optional<QString> error = std::nullopt) const;

    // Whether the update keeps the rest of the app out of reach. A failed update that is
    // still on offer blocks, so a mandatory one can never be skipped.
    bool blocking() const;

    bool mandatory() const { return info && info->mandatory; }

    friend bool operator==(const UpdateState&, const UpdateState&) = default;
};

} // namespace torv
