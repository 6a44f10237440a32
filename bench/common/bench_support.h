#pragma once

// What the GUI benchmarks share: waiting for a condition without stealing the CPU from the
// work being measured, and the one-line report.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace bench {

// Runs the event loop until `done` holds or `timeoutMs` pass. The loop sleeps between events
// (a short timer re-checks the condition), so a render on another thread gets the core this
// thread would otherwise spin on.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(2);
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// "name: median …, p90 …, max … (n=…, target … ms)"
inline void report(const QString& name, QList<double> ms, double targetMs)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(q * ms.size())));
    };
    QTextStream(stdout) << QStringLiteral(
                               "%1: median %2 ms, p90 %3 ms, max %4 ms (n=%5, target %6 ms)\n")
                               .arg(name, -34)
                               .arg(at(0.5), 0, 'f', 1)
                               .arg(at(0.9), 0, 'f', 1)
                               .arg(ms.last(), 0, 'f', 1)
                               .arg(ms.size())
                               .arg(targetMs, 0, 'f', 0);
}

} // namespace bench
