/*
 * Gathers speed and memory figures for a run and prints them as text. One half looks through /proc
 * for the engine child of a server process, takes its peak memory, then sums the generation
 * timings in the engine's log. The other half prints percentiles of the answer and guide times,
 * followed by those engine figures. The figures must be read while both processes still run,
 * because their /proc entries vanish with them; printing works on stored results alone.
 */
#include "engine_figures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace torv::coacheval {

namespace {

QString secondsText(double ms) { return QString::number(ms / 1000.0, 'f', 2); }

// The value at the share q of the sorted list (nearest rank).
double percentile(std::vector<qint64> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Truncation after subtracting 1e-9 amounts to rounding up and taking one off, which turns a
    // rank into an index: with 10 values, q 0.5 gives just under 5 and so index 4, the fifth
    // smallest, and q 1.0 gives index 9, the largest. At q 0 the product would drop below zero,
    // hence the max.
    const auto rank =
        static_cast<size_t>(std::max(0.0, q * static_cast<double>(values.size()) - 1e-9));
    return static_cast<double>(values[std::min(rank, values.size() - 1)]);
}

// Linux lists children per thread, so a child started by a worker thread appears under that
// thread's entry; reading the main thread alone would miss it. A process that is gone yields an
// empty list.
QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/children")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& id : file.readAll().split(' ')) {
            bool ok = false;
            // An empty piece, as after a trailing space, fails the conversion and is dropped.
            const pid_t child = id.trimmed().toInt(&ok);
            if (ok)
                out.append(child);
        }
    }
    return out;
}

} // namespace

EngineFigures readEngineFigures(pid_t serverPid, const QString& engineLog)
{
    EngineFigures figures;
    for (const pid_t child : childrenOf(serverPid)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(child));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "llama-server")
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(child));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // From "VmHWM:   2048 kB" the label and the padding are cut, and the first piece left
            // is 2048.
            if (line.startsWith("VmHWM:"))
                figures.peakRssKb = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
        figures.found = true;
    }
    // llama-server logs each reply as "eval time = 1234.56 ms / 100 tokens (...)"; the prompt's
    // timings are on "prompt eval time" lines, which are not generation.
    QFile log(engineLog);
    if (figures.found && log.open(QIODevice::ReadOnly)) {
        static const QRegularExpression evalLine(
            QStringLiteral(R"((?<!prompt )eval time =\s+([0-9.]+) ms /\s+([0-9]+) tokens)"));
        double ms = 0;
        auto it = evalLine.globalMatch(QString::fromUtf8(log.readAll()));
        while (it.hasNext()) {
            const auto m = it.next();
            ms += m.captured(1).toDouble();
            figures.generatedTokens += m.captured(2).toLong();
        }
        // Total tokens over total time, so long replies weigh more: 100 tokens in 2000 ms and 50
        // in 500 ms give 60 tokens/s, not the mean of 50 and 100. Without a logged reply the speed
        // stays 0 instead of dividing by zero.
        if (ms > 0)
            figures.tokensPerSecond = figures.generatedTokens * 1000.0 / ms;
    }
    return figures;
}

void printTimings(QTextStream& out, const QList<AnswerResult>& answers,
                  const QList<GuideResult>& guides, const EngineFigures& engine)
{
    std::vector<qint64> answerMs;
    // Questions the safety check answers with a fixed text never reach a model: their times say
    // nothing about it.
    std::vector<qint64> modelAnswerMs;
    for (const AnswerResult& r : answers) {
        // Failed calls count too, with the time they took to fail.
        answerMs.push_back(r.ms);
        if (!r.question.stops && !r.question.refuses)
            modelAnswerMs.push_back(r.ms);
    }
    std::vector<qint64> guideMs;
    for (const GuideResult& r : guides) {
        if (!r.outcome.refusedNeedsModel)
            guideMs.push_back(r.ms);
    }
    out << "\nTimings\n";
    if (!answerMs.empty()) {
        out << QStringLiteral("  answer p50 %1 s, p90 %2 s, max %3 s\n")
                   .arg(secondsText(percentile(answerMs, 0.5)),
                        secondsText(percentile(answerMs, 0.9)),
                        secondsText(percentile(answerMs, 1.0)));
    }
    if (!modelAnswerMs.empty()) {
        out << QStringLiteral("  answer past the safety check (%1) p50 %2 s, p90 %3 s\n")
                   .arg(modelAnswerMs.size())
                   .arg(secondsText(percentile(modelAnswerMs, 0.5)),
                        secondsText(percentile(modelAnswerMs, 0.9)));
    }
    if (!guideMs.empty()) {
        out << QStringLiteral("  guide (names not refused) p50 %1 s, max %2 s\n")
                   .arg(secondsText(percentile(guideMs, 0.5)),
                        secondsText(percentile(guideMs, 1.0)));
    }
    if (engine.found) {
        out << QStringLiteral(
                   "  engine: peak memory %1 MiB, %2 tokens/s over %3 generated tokens\n")
                   .arg(engine.peakRssKb / 1024)
                   .arg(engine.tokensPerSecond, 0, 'f', 1)
                   .arg(engine.generatedTokens);
    }
}

} // namespace torv::coacheval
