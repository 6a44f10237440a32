/*
 * Keeps a secret value either in a file restricted to its owner or in memory. The file store does
 * its work in the synchronous read, write and erase; its coroutine forms wrap them and finish
 * without suspending, so the disk access blocks the calling thread.
 */
#include "services/backend/auth_session_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace torv {

FileAuthSessionStore::FileAuthSessionStore(QString filePath)
    : m_path(std::move(filePath))
{
}

QString FileAuthSessionStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/session.json");
}

std::optional<QByteArray> FileAuthSessionStore::read() const
{
    QFile file(m_path);
    // A missing file and an unreadable one both count as nothing stored; an empty file gives an
    // empty value instead.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool FileAuthSessionStore::write(const QByteArray& value) const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failure
    // before that leaves the previous value in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict the temporary file before the secret goes in; the rename keeps the mode.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(value) != value.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Erasing a file that is not there succeeds, so repeated removal is harmless.
bool FileAuthSessionStore::erase() const { return !QFile::exists(m_path) || QFile::remove(m_path); }

QCoro::Task<std::optional<QByteArray>> FileAuthSessionStore::load() { co_return read(); }
QCoro::Task<bool> FileAuthSessionStore::save(QByteArray value) { co_return write(value); }
QCoro::Task<bool> FileAuthSessionStore::remove() { co_return erase(); }

QCoro::Task<std::optional<QByteArray>> MemoryAuthSessionStore::load()
{
    std::optional<QByteArray> copy = value; // co_return of a member would move from it
    co_return copy;
}

QCoro::Task<bool> MemoryAuthSessionStore::save(QByteArray newValue)
{
    value = std::move(newValue);
    ++saveCount;
    co_return true;
}

QCoro::Task<bool> MemoryAuthSessionStore::remove()
{
    value.reset();
    co_return true;
}

} // namespace torv
