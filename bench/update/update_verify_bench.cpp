// Verifies release images of 20 MB and of 200 MB (or --mb N) and reports the rate and the
// process's peak resident memory after each: the digest is streamed, so the peak must not
// grow with the image.
#include "features/update/update_image.h"
#include "features/update/update_info.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace {

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Writes `megabytes` of varied bytes and returns their SHA-256, computed while writing.
QString writeImage(const QString& path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int mb = 0; mb < megabytes; ++mb) {
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 31 + mb * 7) & 0xff);
        file.write(block);
        hash.addData(block);
    }
    return QString::fromLatin1(hash.result().toHex());
}

void measure(const QString& dir, int megabytes)
{
    const QString path = dir + QStringLiteral("/image-%1.tar.gz").arg(megabytes);
    torv::UpdateInfo info;
    info.size = qint64(megabytes) << 20;
    info.sha256 = writeImage(path, megabytes);
    // Read once so the rate is the digest's, not the first read from disk.
    torv::updateimage::verify(path, info);
    const double before = peakRssMb();
    QElapsedTimer clock;
    clock.start();
    const bool ok = torv::updateimage::verify(path, info);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QTextStream(stdout) << QStringLiteral(
                               "verify %1 MB: %2, %3 MB/s, peak RSS %4 MB (before %5 MB)\n")
                               .arg(megabytes, 4)
                               .arg(ok ? QStringLiteral("accepted") : QStringLiteral("REFUSED"))
                               .arg(megabytes / seconds, 0, 'f', 0)
                               .arg(peakRssMb(), 0, 'f', 1)
                               .arg(before, 0, 'f', 1);
    QFile::remove(path);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int large = 200;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--mb")); at > 0 && at + 1 < args.size())
        large = args.at(at + 1).toInt();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    measure(dir.path(), 20);
    measure(dir.path(), large);
    return 0;
}
