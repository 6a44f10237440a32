/*
 * Copies the live SQLite records out to a backup, checks such a backup, and copies one back over
 * the live records. Both directions use copyPages() on raw handles: the live side borrows the
 * handle of the RecordsDatabase connection, the file side is opened by openRaw() and closed by its
 * SqlitePtr. restore() builds on the other two methods: it inspects the source, backs up the
 * present records, notes the sequences, overwrites the pages, reopens and then raises the
 * sequences. Failures return early with a text in error, which is written without a null check and
 * so must point to a string.
 */
#include "features/invoice/records/records_backup.h"

#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_migrations.h"
#include "features/invoice/records/sqlite_handle.h"
#include "features/invoice/records/write_transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace torv {
namespace {

// Closes a handle opened by openRaw() on every return path. A handle from sqliteHandle() belongs
// to the Qt connection and must not be put in a SqlitePtr.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, SqliteCloser>;

// SQLite usually hands back a handle even when opening fails, so raw goes into db before rc is
// looked at and is closed either way. Without memory for a handle raw is null, and only rc can
// supply the text.
SqlitePtr openRaw(const QString& path, int flags, QString* error)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    SqlitePtr db(raw);
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    // Calls that meet another connection's lock wait up to 5000 ms before giving up as busy.
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

// Copies every page of `from` into `to`; retries while another connection holds a lock.
bool copyPages(sqlite3* to, sqlite3* from, QString* error)
{
    // A failed init leaves its error on the destination handle, hence the message is read from it.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    int rc = SQLITE_OK;
    // A step of -1 asks for all remaining pages at once, so one pass is normally enough. Busy or
    // locked sleeps 50 ms and tries again, up to 100 times, which adds at most 5 seconds of sleep.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    // Needed after each successful init, also when a step failed, to release the backup. rc still
    // holds the last step's result, and only SQLITE_DONE means that the whole database was copied.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    return true;
}

bool execRaw(sqlite3* db, const char* sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // SQLite allocated the text, so its own function must free it, after the QString has copied
    // it; null is ignored.
    sqlite3_free(message);
    return false;
}

// Gives nothing when the statement cannot be prepared, as with a missing table, or yields no row,
// so a caller can tell a stored 0 from a failed read.
std::optional<qint64> singleInteger(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<qint64> value;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

QHash<QString, int> sequences(RecordsDatabase& database)
{
    QHash<QString, int> values;
    QSqlQuery q(database.connection());
    if (q.exec(QStringLiteral("SELECT kind, next_value FROM sequences"))) {
        while (q.next())
            values.insert(q.value(0).toString(), q.value(1).toInt());
    }
    return values;
}

} // namespace

bool RecordsBackup::backUp(RecordsDatabase& database, const QString& target, QString* error)
{
    sqlite3* source = sqliteHandle(database.connection());
    if (!source) {
        *error = QStringLiteral("the records are not open");
        return false;
    }
    // In the target's own folder, so that the rename below normally stays within one file system.
    const QString partial = target + QStringLiteral(".partial");
    // A partial file left by an interrupted run would otherwise be opened and reused.
    QFile::remove(partial);
    {
        // The block ends the copy's life, and with it the connection, before the file is renamed.
        SqlitePtr copy = openRaw(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        // One file, no log beside it: the copy can be moved and mailed as it is.
        if (!copy || !copyPages(copy.get(), source, error) ||
            !execRaw(copy.get(), "PRAGMA journal_mode = DELETE", error)) {
            // Closed before the removal, since some platforms refuse to delete an open file.
            copy.reset();
            QFile::remove(partial);
            return false;
        }
    }
    // rename() replaces the target in one step: a reader sees the old copy or the new one.
    if (std::rename(QFile::encodeName(partial).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        *error =
            QStringLiteral("the copy could not be put at %1").arg(QDir::toNativeSeparators(target));
        QFile::remove(partial);
        return false;
    }
    return true;
}

std::optional<BackupInfo> RecordsBackup::inspect(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("there is no file at %1").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    SqlitePtr db = openRaw(path, SQLITE_OPEN_READONLY, error);
    if (!db)
        return std::nullopt;
    // Opening does not read the content yet, so a file that is not a SQLite database shows itself
    // here, at the first statement.
    const std::optional<qint64> version = singleInteger(db.get(), "PRAGMA user_version");
    if (!version) {
        *error = QStringLiteral("the file is not a records backup");
        return std::nullopt;
    }
    // A database that never set user_version reports 0. If the latest version were 7, then 1 to 7
    // would pass, 0 would hold no records and 8 would be too new.
    if (*version < 1 || *version > RecordsMigrations::latestVersion()) {
        *error = *version < 1 ? QStringLiteral("the file holds no shop records")
                              : QStringLiteral("the backup was made by a newer version");
        return std::nullopt;
    }
    // The first row is "ok" for a sound file and otherwise describes a problem. A check that
    // cannot run leaves verdict empty, which is refused as well.
    sqlite3_stmt* check = nullptr;
    QString verdict;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    if (verdict != QStringLiteral("ok")) {
        *error = QStringLiteral("the backup is damaged");
        return std::nullopt;
    }
    BackupInfo info;
    info.schemaVersion = static_cast<int>(*version);
    // A missing documents table gives nothing and is refused, while a count of 0 is a valid, empty
    // backup.
    const std::optional<qint64> count = singleInteger(db.get(), "SELECT count(*) FROM documents");
    if (!count) {
        *error = QStringLiteral("the file holds no shop records");
        return std::nullopt;
    }
    info.documentCount = static_cast<int>(*count);
    // The newest document is the one with the highest id. Its text belongs to the statement, so it
    // is copied before the finalize.
    sqlite3_stmt* last = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT number FROM documents ORDER BY id DESC LIMIT 1", -1,
                           &last, nullptr) == SQLITE_OK &&
        sqlite3_step(last) == SQLITE_ROW)
        info.lastNumber =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(last, 0)));
    sqlite3_finalize(last);
    return info;
}

// The order matters: the steps that can refuse the backup or fail to save the present records come
// before the first page is overwritten.
bool RecordsBackup::restore(RecordsDatabase& database, const QString& source, QString* safetyCopy,
                            QString* error)
{
    if (!database.isWritable()) {
        *error = QStringLiteral("the records are read-only just now");
        return false;
    }
    if (!inspect(source, error))
        return false;
    const QFileInfo here(database.path());
    // Stamped to the second, so that restores at different times keep separate copies.
    // completeBaseName() drops only the last suffix: "shop.old.sqlite" gives "shop.old".
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    *safetyCopy = here.absolutePath() + QStringLiteral("/") + here.completeBaseName() +
                  QStringLiteral("-before-restore-") + stamp + QStringLiteral(".sqlite");
    if (!backUp(database, *safetyCopy, error))
        return false;
    // Read now, because the copy below replaces the sequences table along with everything else.
    const QHash<QString, int> before = sequences(database);

    {
        // Kept apart from error, so that an empty text means the source opened and it is the live
        // handle that is missing.
        QString openError;
        SqlitePtr from = openRaw(source, SQLITE_OPEN_READONLY, &openError);
        sqlite3* into = sqliteHandle(database.connection());
        if (!from || !into) {
            *error = openError.isEmpty() ? QStringLiteral("the records are not open") : openError;
            return false;
        }
        if (!copyPages(into, from.get(), error))
            return false;
    }
    // An older backup is brought up to this version; then numbers taken since it was made
    // stay taken.
    database.reopen();
    if (!database.isWritable()) {
        *error = database.problem();
        return false;
    }
    WriteTransaction transaction(database.connection());
    // The larger number wins for each kind: with 120 before and 97 in the backup the next is 120;
    // with 25 before and 30 in the backup it stays 30.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QSqlQuery raise(database.connection());
        raise.prepare(
            QStringLiteral("UPDATE sequences SET next_value = max(next_value, ?) WHERE kind = ?"));
        // Bound by position: the number first, then the kind.
        raise.addBindValue(it.value());
        raise.addBindValue(it.key());
        if (!raise.exec()) {
            *error = QStringLiteral("the numbering could not be kept");
            return false;
        }
    }
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}

} // namespace torv
