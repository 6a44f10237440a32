#pragma once

#include "core/app_export.h"

#include <QCoro/QCoroTask>

namespace torv {

// Whether the app lives where it can replace itself, and a way to ask the host to move it
// there. Answers lean towards trying: an unknown install counts as proper, an unknown move
// as failed.
class TORV_APP_EXPORT InstallStatus {
public:
    virtual ~InstallStatus() = default;

    virtual QCoro::Task<bool> isProperlyInstalled() = 0;
    // True only when the host moved the app; it then relaunches the moved copy itself.
    virtual QCoro::Task<bool> relocate() = 0;
};

// Used until the host can answer: the app counts as properly installed and cannot be moved.
class TORV_APP_EXPORT AssumedInstallStatus final : public InstallStatus {
public:
    QCoro::Task<bool> isProperlyInstalled() override;
    QCoro::Task<bool> relocate() override;
};

} // namespace torv
