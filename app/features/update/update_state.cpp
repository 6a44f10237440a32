/*
 * Derives a changed update state from a copy of the current one, and tells from the phase, and for
 * errors the info, whether the app is blocked.
 */
#include "features/update/update_state.h"

namespace torv {

UpdateState UpdateState::copyWith(std::optional<UpdatePhase> nextPhase,
                                  std::optional<double> nextProgress,
                                  std::optional<QString> nextError) const
{
    UpdateState next = *this;
    if (nextPhase)
        next.phase = *nextPhase;
    // copyWith(Error) on a state at 0.4 still reports 0.4.
    if (nextProgress)
        next.progress = *nextProgress;
    next.error = std::move(nextError);
    return next;
}

bool UpdateState::blocking() const
{
    switch (phase) {
    case UpdatePhase::Mandatory:
    case UpdatePhase::Downloading:
    case UpdatePhase::Installing:
    case UpdatePhase::RelocateRequired: return true;
    case UpdatePhase::Error: return info.has_value();
    case UpdatePhase::Idle:
    case UpdatePhase::Optional: return false;
    }
    // A phase the switch does not list ends up here as not blocking.
    return false;
}

} // namespace torv
