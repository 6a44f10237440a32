/*
 * Names the temporary files of an update and decides whether a downloaded image matches its
 * manifest. The image's name depends on the version alone, whereas an installation's mount point
 * and script carry a stamp that tells one run from another. The path functions only build strings;
 * verify() is the one that reads the disk.
 */
#include "features/update/update_image.h"

#include <QCryptographicHash>
#include <QFile>

#include <chrono>

namespace torv::updateimage {
namespace {

constexpr qint64 kChunkBytes = 1 << 20;

} // namespace

QString extension()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("dmg");
#else
    return QStringLiteral("tar.gz");
#endif
}

std::optional<QString> target(const UpdateInfo& info, const QString& tempDir)
{
    // The version comes from the server: it must not lead the file into another folder.
    const QString& version = info.latestVersion;
    // Without a separator the version stays part of one file name: ".." gives
    // "TorvaneAI-...tar.gz" on Linux, while "1/../x" is refused.
    if (version.contains(QLatin1Char('/')) || version.contains(QLatin1Char('\\')) ||
        version.contains(QChar(0)))
        return std::nullopt;
    return tempDir + QStringLiteral("/TorvaneAI-") + version + QLatin1Char('.') + extension();
}

InstallPaths installPaths(qint64 stampMicros, const QString& tempDir)
{
    const QString stamp = QString::number(stampMicros);
    return {.mountPoint = tempDir + QStringLiteral("/TorvaneAI-mnt-") + stamp,
            .relaunchScript =
                tempDir + QStringLiteral("/torvane-relaunch-") + stamp + QStringLiteral(".sh")};
}

qint64 installStamp()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool verify(const QString& file, const UpdateInfo& info)
{
    QFile image(file);
    // A size of 0 means the manifest gave none, so the length is not compared.
    if (info.size > 0 && image.size() != info.size)
        return false;
    if (info.sha256.isEmpty())
        return false;
    if (!image.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray chunk(kChunkBytes, Qt::Uninitialized);
    qint64 length = 0;
    for (;;) {
        const qint64 read = image.read(chunk.data(), chunk.size());
        if (read < 0)
            return false;
        if (read == 0)
            break;
        // Only the first `read` bytes are fresh: 2.5 MiB arrives as 1, 1 and 0.5 MiB, and the rest
        // of the buffer is old data.
        digest.addData(QByteArrayView(chunk.constData(), read));
        length += read;
    }
    // The file may have changed between the length check and the end of the read.
    if (info.size > 0 && length != info.size)
        return false;
    // toHex() writes lower case, so the published digest is lowered to match.
    return QString::fromLatin1(digest.result().toHex()) == info.sha256.toLower();
}

} // namespace torv::updateimage
