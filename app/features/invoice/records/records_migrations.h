#pragma once

#include <QSqlDatabase>
#include <QString>

namespace torv {

// The versioned schema of the records file. The version is the file's user_version; each
// migration runs in its own transaction and raises it by one, so a file is always at one
// version or the next, never in between.
class RecordsMigrations {
public:
    // The version this build writes.
    static int latestVersion();
    // The file's version (0 for a new file); -1 when it cannot be read.
    static int currentVersion(QSqlDatabase db);
    // Applies the missing migrations. False with `error` set when one fails; the file then
    // stays at the last version that applied.
    static bool apply(QSqlDatabase db, QString* error);
};

} // namespace torv
