#pragma once
#include "eval_run.h"

#include <QList>
#include <QString>
#include <QTextStream>

#include <sys/types.h>

namespace torv::coacheval {

// What the engine behind a model coach did, read off the machine: its peak memory from /proc and
// its generation speed from the timings it logs for every reply.
struct EngineFigures {
    bool found = false;         // a model engine ran under the server
    long peakRssKb = 0;         // VmHWM of the engine process
    double tokensPerSecond = 0; // generated tokens over generation time, all replies
    long generatedTokens = 0;
};

// The engine a server process started (its llama-server child), read while both still run;
// `engineLog` is the file the server sends the engine's output to.
EngineFigures readEngineFigures(pid_t serverPid, const QString& engineLog);

// Answer latency p50/p90, time per guide, and the engine's figures, as the table's last part.
void printTimings(QTextStream& out, const QList<AnswerResult>& answers,
                  const QList<GuideResult>& guides, const EngineFigures& engine);

} // namespace torv::coacheval
