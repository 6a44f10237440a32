/*
 * Reads a whole file through POSIX calls, checking three times: the path before opening, the
 * descriptor after opening, and the running size while reading. The checks after opening look at
 * the very file being read, whatever has happened to the path since. Each failure returns no value
 * and fills the caller's message if one is wanted, whereas an empty file succeeds with an empty
 * array.
 */
#include "regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torv {
namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// Closes the file on every way out of the reader. Copying is disabled because two owners would
// close the same number twice, and a failed open, being negative, is not closed.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Picks the largest unit that divides evenly, so the figure stays exact: 1048576 gives "1 MiB",
// but 1536 gives "1536 bytes".
QString byteLimitText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, const QString& what,
                                          QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("%1 file %2 %3").arg(what, path, why);
        return std::nullopt;
    };
    // Takes the reason from errno, so it has to run straight after the failed call, before
    // anything else can change it.
    auto cannotOpen = [&]() -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("cannot open %1 file %2: %3")
                         .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    };
    const QByteArray native = QFile::encodeName(path);
    const QString tooLarge =
        QStringLiteral("is larger than the limit of %1").arg(byteLimitText(maxBytes));

    // Look before opening: opening a device can have effects of its own.
    struct stat before {};
    if (::stat(native.constData(), &before) != 0)
        return cannotOpen();
    if (!S_ISREG(before.st_mode))
        return fail(QStringLiteral("is %1, not a regular file").arg(kindOf(before.st_mode)));

    // Non-blocking, so that a pipe swapped in after the check cannot hold the open.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return cannotOpen();
    struct stat opened {};
    // Asked again of the descriptor, since the path may have come to name something else after the
    // first look.
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return fail(QStringLiteral("is %1, not a regular file").arg(kindOf(opened.st_mode)));
    // Refuses early on the reported size, before any memory is reserved; the loop still applies
    // the limit to what is really read.
    if (opened.st_size > maxBytes)
        return fail(tooLarge);

    QByteArray bytes;
    bytes.reserve(qsizetype(opened.st_size));
    char chunk[64 * 1024];
    for (;;) {
        // One call may return less than a full chunk, so only 0 means the end. EINTR means a
        // signal came before any data, and the read is simply repeated.
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("cannot be read: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (got == 0)
            return bytes;
        // The file may have grown since fstat.
        if (bytes.size() + got > maxBytes)
            return fail(tooLarge);
        // The limit is tested before appending, so the buffer does not grow past maxBytes; a file
        // of exactly that size is accepted.
        bytes.append(chunk, qsizetype(got));
    }
}

} // namespace torv
