/*
 * Answers both questions with fixed values, without contacting the host.
 */
#include "features/update/install_status.h"

namespace torv {

QCoro::Task<bool> AssumedInstallStatus::isProperlyInstalled() { co_return true; }

QCoro::Task<bool> AssumedInstallStatus::relocate() { co_return false; }

} // namespace torv
