/*
 * Decides from file metadata alone whether a path may become an output; nothing is opened or
 * changed. It asks first whether something other than a regular file is already there, then
 * whether the path leads to one of the inputs. The first reason found becomes the message.
 */
#include "output_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace torv {
namespace {

// The path with its folder resolved, so that "a/../b.pdf" and a symlinked folder compare
// equal to the file they name; the file itself need not exist.
QString canonicalTarget(const QString& path)
{
    const QFileInfo info(path);
    const QString existing = info.canonicalFilePath();
    if (!existing.isEmpty())
        return existing;
    // For a new file only the folder can be resolved: with /tmp/link pointing to /data,
    // /tmp/link/b.pdf becomes /data/b.pdf. If the folder is missing too, the path text is just
    // cleaned.
    const QString dir = info.absoluteDir().canonicalPath();
    return dir.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                         : QDir(dir).filePath(info.fileName());
}

} // namespace

QString refusedOutput(const QString& path, const QString& option, const QStringList& inputs)
{
    struct stat target {};
    // stat follows symbolic links, so a link to a directory is refused as a directory.
    const bool exists = ::stat(QFile::encodeName(path).constData(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) {
        const QString kind = S_ISDIR(target.st_mode)    ? QStringLiteral("a directory")
                             : S_ISFIFO(target.st_mode) ? QStringLiteral("a named pipe")
                             : (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
                                 ? QStringLiteral("a device")
                                 : QStringLiteral("not a regular file");
        return QStringLiteral("%1 %2 is %3; give the path of a PDF file to create or replace")
            .arg(option, path, kind);
    }
    const QString canonical = canonicalTarget(path);
    for (const QString& input : inputs) {
        struct stat read {};
        // Catches hard links, whose canonical paths differ.
        const bool sameInode = exists && ::stat(QFile::encodeName(input).constData(), &read) == 0 &&
                               read.st_dev == target.st_dev && read.st_ino == target.st_ino;
        if (sameInode || canonicalTarget(input) == canonical)
            return QStringLiteral("%1 %2 is the input file %3; it would be overwritten")
                .arg(option, path, input);
    }
    return {};
}

} // namespace torv
