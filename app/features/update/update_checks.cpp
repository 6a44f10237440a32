/*
 * Ends a check at once in the Error phase, without waiting.
 */
#include "features/update/update_checks.h"

namespace torv {

QCoro::Task<void> UnavailableUpdateChecks::check()
{
    m_phase = UpdatePhase::Error;
    co_return;
}

} // namespace torv
