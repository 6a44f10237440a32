/*
 * Copies a folder tree item by item: the root first, then whatever the iterator finds below it,
 * each through the same function that handles links, folders and plain files. A folder has to be
 * created before its contents are copied into it. The first failure ends the walk.
 */
#include "folder_copy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace torv::host {

namespace {

bool fail(QString* error, const QString& path, const QString& why)
{
    *error = path + QStringLiteral(": ") + why;
    return false;
}

bool copyItem(const QFileInfo& item, const QString& to, QString* error)
{
    // Tested first because isDir() and isFile() follow links; a linked folder would otherwise
    // become a real one.
    if (item.isSymLink()) {
        // The link's own text, so relative links still point inside the copy.
        char target[PATH_MAX];
        const ssize_t length =
            ::readlink(QFile::encodeName(item.filePath()).constData(), target, sizeof target);
        // readlink() cuts long text silently and adds no terminator, so a full buffer counts as a
        // failure and the length is passed on explicitly.
        if (length < 0 || length == sizeof target)
            return fail(error, item.filePath(), QStringLiteral("cannot read the link"));
        if (::symlink(QByteArray(target, length).constData(), QFile::encodeName(to).constData()))
            return fail(error, to, QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }
    if (item.isDir()) {
        if (!QDir().mkdir(to))
            return fail(error, to, QStringLiteral("cannot create the folder"));
        return true;
    }
    if (!item.isFile())
        return fail(error, item.filePath(), QStringLiteral("not a file, folder or link"));
    QFile source(item.filePath());
    if (!source.copy(to))
        return fail(error, item.filePath(), source.errorString());
    return true;
}

} // namespace

bool copyFolder(const QString& from, const QString& to, QString* error)
{
    const QFileInfo root(from);
    if (!root.isDir() || root.isSymLink())
        return fail(error, from, QStringLiteral("not a folder"));
    // mkdir() fails on an existing folder, so this also enforces that `to` is new.
    if (!copyItem(root, to, error))
        return false;
    const QDir source(from);
    // System includes broken links, and without FollowSymlinks the walk does not enter linked
    // folders.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo item = it.fileInfo();
        // With `from` /a and `to` /x, the item /a/b/c goes to /x/b/c.
        if (!copyItem(item, to + QLatin1Char('/') + source.relativeFilePath(item.filePath()),
                      error))
            return false;
    }
    return true;
}

} // namespace torv::host
