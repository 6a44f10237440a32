#pragma once

// What the benchmarks over a records file share: their command line, the seeded file (made
// once, or kept between runs with --keep) and the timing of one step.
#include "features/invoice/records/records_database.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace bench {

// --<rows> N (how many rows to seed), --runs N, --keep PATH (a seeded file to reuse).
struct RecordsBenchArgs {
    int rows;
    int runs;
    QString keep;

    static RecordsBenchArgs parse(const QStringList& args, const QString& rowsFlag, int rows,
                                  int runs)
    {
        RecordsBenchArgs parsed{rows, runs, {}};
        for (int i = 1; i + 1 < args.size(); ++i) {
            if (args[i] == rowsFlag)
                parsed.rows = args[i + 1].toInt();
            else if (args[i] == QLatin1String("--runs"))
                parsed.runs = args[i + 1].toInt();
            else if (args[i] == QLatin1String("--keep"))
                parsed.keep = args[i + 1];
        }
        return parsed;
    }
};

// The records file to measure: --keep's, or one in `dir`. Seeded with `seed` when it does not
// exist yet, saying on stdout how long that took and how large the file is (`what`: "20000
// jobs").
inline QString seededRecords(const RecordsBenchArgs& args, const QTemporaryDir& dir,
                             const QString& what,
                             const std::function<void(torv::RecordsDatabase&, int)>& seed)
{
    const QString path =
        args.keep.isEmpty() ? dir.filePath(QStringLiteral("records.sqlite")) : args.keep;
    if (QFileInfo::exists(path))
        return path;
    QElapsedTimer clock;
    clock.start();
    {
        torv::RecordsDatabase db(path);
        seed(db, args.rows);
    }
    QTextStream(stdout) << QStringLiteral("seeded %1 in %2 s (%3 MB)\n")
                               .arg(what)
                               .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
                               .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
    return path;
}

// How long `step` takes, in milliseconds.
inline double millisecondsOf(const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.nsecsElapsed() / 1e6;
}

// `step` once to warm the caches, then timed `runs` times.
inline QList<double> warmTimes(int runs, const std::function<void()>& step)
{
    step();
    QList<double> times;
    for (int r = 0; r < runs; ++r)
        times.append(millisecondsOf(step));
    return times;
}

} // namespace bench
