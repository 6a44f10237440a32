#pragma once

#include "core/app_export.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace torv {

// "Clear all teardown history?": true only when the user chose "Clear everything"; Cancel,
// Esc and a click outside all give false.
namespace ClearHistoryDialog {
TORV_APP_EXPORT QCoro::Task<bool> ask(QWidget* anchor);
}

} // namespace torv
