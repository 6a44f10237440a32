#pragma once

#include "core/app_export.h"

#include <QAbstractAnimation>

namespace torv::motion {

// The app-wide animation switch. When it is off, every animation started through start()
// jumps straight to its end and endless loops show a still frame; tests and screenshots
// turn it off to get the final state at once.
bool enabled();
TORV_APP_EXPORT void setEnabled(bool on);

// Starts `animation`; with the switch off (or turned off while it runs) it ends at once.
TORV_APP_EXPORT void
start(QAbstractAnimation* animation,
      QAbstractAnimation::DeletionPolicy policy = QAbstractAnimation::KeepWhenStopped);

} // namespace torv::motion
