#pragma once

#include "features/invoice/records/records_backup.h"

class QWidget;

namespace torv {

// Asks before the records are replaced by a backup, saying what the backup holds; true for
// "Restore". Cancel is the default.
bool confirmRestore(QWidget* parent, const QString& path, const BackupInfo& info);

} // namespace torv
