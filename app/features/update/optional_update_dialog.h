#pragma once

#include "core/app_export.h"
#include "features/update/update_info.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace torv {

// Offers an optional update over the window of `anchor`: true for "Update now" (or Enter),
// false for "Later" (or Esc, or the window closing). A click beside it does not close it.
namespace OptionalUpdateDialog {

inline const QString kFallbackTitle = QStringLiteral("Update available");
inline const QString kFallbackNotes =
    QStringLiteral("A new version of Torvane AI is ready. Update now to get the latest guides and "
                   "improvements.");

TORV_APP_EXPORT QCoro::Task<bool> ask(QWidget* anchor, std::optional<UpdateInfo> info);

} // namespace OptionalUpdateDialog

} // namespace torv
