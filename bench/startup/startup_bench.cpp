// Runs the watched start several times and reports the time from process start to the
// first painted frame and the resident memory once idle, against the targets.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Both targets are compared with the median and are strict: a median of exactly 300 ms prints
// OVER.
constexpr double kFirstFrameTargetMs = 300;
constexpr double kIdleRssTargetMb = 100;

// A value stays at -1 until the child reports it, and main() treats any negative value as a failed
// run.
struct Run {
    double firstFrameMs = -1;
    double idleRssMb = -1;
};

// Sorts its own copy, so the caller keeps its order. The list must not be empty, since the even
// branch reads the element before the middle. For 1, 2, 3 and 10 it returns 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

Run runOnce(const QString& program, int idleMs, const QProcessEnvironment& env)
{
    Run run;
    QProcess app;
    app.setProcessEnvironment(env);
    // Keeps the child's error output away from the text searched for the markers below.
    app.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    // Started before the process is launched, so the cost of creating it counts towards the first
    // frame.
    clock.start();
    app.start(program, {QString::number(idleMs)});
    if (!app.waitForStarted(5000))
        return run;
    QByteArray out;
    // The 20 s cap runs from the launch and covers the idle wait too, so a longer idle wait has to
    // fit within it.
    while (app.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
        // Returns as soon as output arrives, which keeps the frame time close to the moment of
        // printing; the 20 ms limit lets the loop recheck the process state and the cap.
        app.waitForReadyRead(20);
        out += app.readAllStandardOutput();
        // The whole output so far is searched, so a marker split between two reads is still found.
        // The check for a negative value keeps the first time seen.
        if (run.firstFrameMs < 0 && out.contains("first-frame"))
            run.firstFrameMs = clock.nsecsElapsed() / 1e6;
        const int at = out.indexOf("idle-rss-kb ");
        // Waits for the line's end, since a read may stop in the middle of the number.
        if (at >= 0 && out.indexOf('\n', at) > 0) {
            // 12 is the length of the marker with its trailing space. The child reports kB, so
            // 102400 becomes 100 MB; its -1 for an unreadable status stays negative and fails the
            // run.
            run.idleRssMb =
                out.mid(at + 12, out.indexOf('\n', at) - at - 12).trimmed().toDouble() / 1024.0;
            break;
        }
    }
    // The child quits by itself after printing its memory; it is killed only if it has not ended
    // within 5 s.
    if (!app.waitForFinished(5000))
        app.kill();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up time and idle memory of the app."));
    parser.addHelpOption();
    QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("number of runs"),
                               QStringLiteral("n"), QStringLiteral("10"));
    QCommandLineOption idleOpt(QStringLiteral("idle-ms"),
                               QStringLiteral("idle wait before measuring memory"),
                               QStringLiteral("ms"), QStringLiteral("2000"));
    parser.addOptions({runsOpt, idleOpt});
    parser.process(core);
    // Text that is not a number parses as 0 and is raised to 1, so the medians have at least one
    // sample.
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const int idleMs = std::max(0, parser.value(idleOpt).toInt());

    QTextStream out(stdout);
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/torvane-bench-startup-app");
    // All runs share this directory, the unmeasured one included, and it is removed when main()
    // returns.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The runs must not read or write the user's preferences and caches.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // Falls back to offscreen only when no platform is chosen and no display is announced, so a
    // desktop session measures real windows.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !env.contains(QStringLiteral("DISPLAY")) &&
        !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With no platform set, the name printed is inferred from the display variables and not asked
    // of the app.
    out << "platform: "
        << env.value(QStringLiteral("QT_QPA_PLATFORM"),
                     env.contains(QStringLiteral("WAYLAND_DISPLAY")) ? QStringLiteral("wayland")
                                                                     : QStringLiteral("xcb"))
        << ", runs: " << runs << ", idle wait: " << idleMs << " ms\n";

    std::vector<double> frames;
    std::vector<double> rss;
    // One unmeasured run warms the file cache, as a user's second start would be.
    runOnce(program, 0, env);
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(program, idleMs, env);
        out << QStringLiteral("run %1: first frame %2 ms, idle RSS %3 MB\n")
                   .arg(i + 1)
                   .arg(r.firstFrameMs, 0, 'f', 1)
                   .arg(r.idleRssMb, 0, 'f', 1);
        out.flush();
        // One failed run ends the benchmark with exit code 1, so no median is printed from a
        // partial set.
        if (r.firstFrameMs < 0 || r.idleRssMb < 0) {
            out << "run failed: the app did not report its first frame and memory\n";
            return 1;
        }
        frames.push_back(r.firstFrameMs);
        rss.push_back(r.idleRssMb);
    }
    const double frameMedian = median(frames);
    const double rssMedian = median(rss);
    out << QStringLiteral("first frame: median %1 ms, min %2, max %3 (target < %4 ms) %5\n")
               .arg(frameMedian, 0, 'f', 1)
               .arg(*std::min_element(frames.begin(), frames.end()), 0, 'f', 1)
               .arg(*std::max_element(frames.begin(), frames.end()), 0, 'f', 1)
               .arg(kFirstFrameTargetMs)
               .arg(frameMedian < kFirstFrameTargetMs ? QStringLiteral("OK")
                                                      : QStringLiteral("OVER"));
    out << QStringLiteral("idle RSS: median %1 MB, max %2 (target < %3 MB) %4\n")
               .arg(rssMedian, 0, 'f', 1)
               .arg(*std::max_element(rss.begin(), rss.end()), 0, 'f', 1)
               .arg(kIdleRssTargetMb)
               .arg(rssMedian < kIdleRssTargetMb ? QStringLiteral("OK") : QStringLiteral("OVER"));
    // A missed target shows only as OVER in the text; the exit code is still 0.
    return 0;
}
