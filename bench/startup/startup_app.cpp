// The app's start, unchanged, with a watcher: prints "first-frame" when the window has
// painted, then, after the idle wait given as the first argument (ms), "idle-rss-kb N"
// and quits.
#include "main/app_main.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int idleMs = argc > 1 ? std::atoi(argv[1]) : 2000;
    torv::StartObserver observer;
    observer.firstFramePainted = [idleMs](QWidget&) {
        std::printf("first-frame\n");
        std::fflush(stdout);
        QTimer::singleShot(idleMs, [] {
            std::printf("idle-rss-kb %ld\n", residentKb());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    };
    return torv::runApp(1, argv, observer);
}
