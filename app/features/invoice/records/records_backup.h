#pragma once

#include <QString>

#include <optional>

namespace torv {

class RecordsDatabase;

// What a backup file holds, read before it is restored.
struct BackupInfo {
    int schemaVersion = 0;
    int documentCount = 0;
    QString lastNumber; // the newest document's number; empty when there is none
};

// "Back up…" and "Restore…" of the shop's records, through SQLite's online backup API: the
// copy is one consistent state of the file, taken while the app keeps working.
class RecordsBackup {
public:
    // Writes a copy of the open records to `target`, a single self-contained file. The target
    // is replaced only once the copy is complete. False with `error` on failure.
    static bool backUp(RecordsDatabase& database, const QString& target, QString* error);
    // Whether `path` is a records file this version can restore, and what is in it.
    static std::optional<BackupInfo> inspect(const QString& path, QString* error);
    // Replaces the records with the backup's contents (the caller has asked the user). A copy
    // of the records as they were is written next to them first (its path in `safetyCopy`).
    // Sequences never go back: numbers issued after the backup was made stay taken. False
    // with `error`, and the records unchanged, when the backup cannot be used.
    static bool restore(RecordsDatabase& database, const QString& source, QString* safetyCopy,
                        QString* error);
};

} // namespace torv
