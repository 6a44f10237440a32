#include "features/update/update_checks.h"
#include "state/app_state.h"

namespace torv {

UpdateChecks& AppState::updates()
{
    return lazy(m_updates, [] { return std::make_shared<UnavailableUpdateChecks>(); });
}

} // namespace torv
