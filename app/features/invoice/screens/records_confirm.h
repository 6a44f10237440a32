#pragma once

#include "core/app_export.h"
#include "features/invoice/records/records_backup.h"

class QDialog;
class QWidget;

namespace torv {

// Asks before the records are replaced by a backup, saying what the backup holds; true for
// "Restore". Cancel is the default.
bool confirmRestore(QWidget* parent, const QString& path, const BackupInfo& info);
// The dialog confirmRestore shows (for pictures).
TORV_APP_EXPORT QDialog* makeRestoreConfirmation(QWidget* parent, const QString& path,
                                                 const BackupInfo& info);

} // namespace torv
