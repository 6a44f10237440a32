#include "features/invoice/records/records_database.h"

#include "features/invoice/records/records_migrations.h"
#include "features/invoice/records/sqlite_handle.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace torv {
namespace {

// Qt replaces a registered connection when its name is added again, so two objects on one path
// must not share a name. The process-wide counter gives torv_records_0, then torv_records_1.
QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("torv_records_%1").arg(counter.fetchAndAddRelaxed(1));
}

bool run(QSqlDatabase db, const QString& statement, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

QString readOnlyNotice(const QString& path, const QString& reason)
{
    return QStringLiteral("The shop's records (%1) cannot be changed: %2. They are shown "
                          "read-only; nothing can be issued, paid or voided until this is "
                          "fixed.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString unavailableNotice(const QString& path, const QString& reason)
{
    return QStringLiteral("The shop's records (%1) could not be read: %2. The file was left as "
                          "it is. Restore a backup to go on; nothing can be issued until then.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

RecordsDatabase::RecordsDatabase(QString path)
    : m_path(std::move(path))
    , m_connectionName(uniqueConnectionName())
    , m_thread(QThread::currentThread())
{
    open();
}

RecordsDatabase::~RecordsDatabase() { close(); }

QString RecordsDatabase::defaultPath(const QString& dataDirectory)
{
    return dataDirectory + QStringLiteral("/invoice/") + QString::fromLatin1(fileName);
}

QSqlDatabase RecordsDatabase::connection() const
{
    Q_ASSERT_X(QThread::currentThread() == m_thread, "RecordsDatabase",
               "a records connection is used only on the thread that opened it");
    return QSqlDatabase::database(m_connectionName, false);
}

void RecordsDatabase::close()
{
    {
        // The inner scope ends this handle before removeDatabase runs, because Qt requires that no
        // copy is still in use then. A second close() does nothing, since the name is gone.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void RecordsDatabase::reopen()
{
    // The name is reused, so copies of connection() and queries made from it must be gone before
    // this call.
    close();
    open();
}

bool RecordsDatabase::openConnection(bool readOnly, QString* error)
{
    // The name is registered before anything can fail, so after a false return the caller still
    // has to close(). `error` must not be null here.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // A file that is no database opens fine and fails at its first read: read now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) {
        *error = probe.lastError().text();
        return false;
    }
    return true;
}

void RecordsDatabase::open()
{
    // Start from the worst case, so that an early return, also during reopen(), does not keep the
    // state of an earlier opening.
    m_access = RecordsAccess::Unavailable;
    m_problem.clear();
    m_schemaVersion = 0;
    // Asked before connecting, because a writable open creates a missing file.
    const bool existed = QFileInfo::exists(m_path);
    if (!existed)
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_problem = unavailableNotice(m_path, QStringLiteral("the SQLite driver of Qt is missing"));
        return;
    }

    QString error;
    if (!openConnection(false, &error)) {
        close();
        // Perhaps only writing is refused: show what is there.
        QString readError;
        if (existed && openConnection(true, &readError)) {
            m_access = RecordsAccess::ReadOnly;
            m_problem = readOnlyNotice(m_path, error);
            m_schemaVersion = RecordsMigrations::currentVersion(connection());
        } else {
            close();
            m_problem = unavailableNotice(m_path, error);
        }
        return;
    }

    QSqlDatabase db = connection();
    // SQLite opens a write-protected file read-only without saying so.
    if (sqlite3* handle = sqliteHandle(db); handle && sqlite3_db_readonly(handle, "main") == 1) {
        m_access = RecordsAccess::ReadOnly;
        m_problem = readOnlyNotice(m_path, QStringLiteral("the file is write-protected"));
        m_schemaVersion = RecordsMigrations::currentVersion(db);
        return;
    }

    const int version = RecordsMigrations::currentVersion(db);
    if (version > RecordsMigrations::latestVersion()) {
        db = QSqlDatabase(); // no copy may outlive the connection it names
        close();
        if (openConnection(true, &error)) {
            m_access = RecordsAccess::ReadOnly;
            m_schemaVersion = version;
            m_problem = readOnlyNotice(
                m_path, QStringLiteral("they were written by a newer version of Torvane AI"));
        } else {
            close();
            m_problem = unavailableNotice(m_path, error);
        }
        return;
    }

    // WAL: readers never block the writer, and a commit is one append to the log, so a crash
    // mid-write leaves the last committed state. FULL syncs the log at every commit: an issued
    // invoice survives a power cut too, not only a killed process.
    if (!run(db, QStringLiteral("PRAGMA journal_mode = WAL"), &error) ||
        !run(db, QStringLiteral("PRAGMA synchronous = FULL"), &error) ||
        !run(db, QStringLiteral("PRAGMA foreign_keys = ON"), &error) ||
        !RecordsMigrations::apply(db, &error)) {
        m_access = RecordsAccess::ReadOnly;
        m_problem = readOnlyNotice(m_path, error);
        m_schemaVersion = RecordsMigrations::currentVersion(db);
        return;
    }
    m_schemaVersion = RecordsMigrations::latestVersion();
    m_access = RecordsAccess::ReadWrite;
}

} // namespace torv
