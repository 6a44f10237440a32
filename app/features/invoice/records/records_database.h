#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QThread>

namespace torv {

// How the records file could be opened.
enum class RecordsAccess {
    ReadWrite,
    // The file is there but cannot be written (or was made by a newer version): the records
    // are shown, nothing can be issued or changed.
    ReadOnly,
    // The file is there but cannot be read at all. It is left untouched: never replaced by an
    // empty shop.
    Unavailable,
};

// One connection to the records file, for the thread that opened it (Qt SQL connections are
// thread-bound: a second thread opens its own RecordsDatabase on the same path). Opening
// creates the file when it does not exist yet, switches on WAL, foreign keys and full syncs,
// and applies the migrations the file lacks.
class RecordsDatabase {
public:
    static constexpr auto fileName = "shop_records.sqlite";

    explicit RecordsDatabase(QString path);
    ~RecordsDatabase();
    RecordsDatabase(const RecordsDatabase&) = delete;
    RecordsDatabase& operator=(const RecordsDatabase&) = delete;

    // The default place: the app's data folder.
    static QString defaultPath(const QString& dataDirectory);

    const QString& path() const { return m_path; }
    RecordsAccess access() const { return m_access; }
    bool isWritable() const { return m_access == RecordsAccess::ReadWrite; }
    // Why the file is read-only or unavailable, in words for the shop; empty when writable.
    const QString& problem() const { return m_problem; }
    int schemaVersion() const { return m_schemaVersion; }

    // The connection; only on the thread that made this object.
    QSqlDatabase connection() const;

    // Closes and reopens the file (after a restore replaced its contents).
    void reopen();

private:
    void open();
    bool openConnection(bool readOnly, QString* error);
    void close();

    QString m_path;
    QString m_connectionName;
    QThread* m_thread;
    RecordsAccess m_access = RecordsAccess::Unavailable;
    QString m_problem;
    int m_schemaVersion = 0;
};

} // namespace torv
