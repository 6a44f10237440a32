/*
 * Runs programs through QProcess with separate arguments, so no shell splits them, either awaited
 * with the error output kept or detached with all output dropped. shellQuoted serves the scripts
 * and statements that do pass through a shell.
 */
#include "features/update/process_runner.h"

#include <QProcess>

#include <QCoro/QCoroProcess>

namespace torv {

namespace {

class SystemProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        // Only the error output stays connected, for the message in the result.
        process.setStandardOutputFile(QProcess::nullDevice());
        ProcessResult result;
        result.started =
            co_await qCoro(process).start(QIODevice::ReadOnly, std::chrono::seconds(30));
        if (!result.started) {
            result.errorOutput = process.errorString();
            co_return result;
        }
        // Unpacking or copying a whole release takes as long as it takes: no time limit.
        co_await qCoro(process).waitForFinished(std::chrono::milliseconds(-1));
        result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // A crash becomes -1, the same code as for a program that never started, so a caller's
        // test for anything but 0 covers both.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        co_return result;
    }

    bool startDetached(QString program, QStringList arguments) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // True says only that the program started, not how it ended.
        return process.startDetached();
    }
};

} // namespace

QString shellQuoted(const QString& text)
{
    // it's becomes 'it'\''s': the quotes close, an escaped quote follows and they open again.
    // Empty text gives '', still one word.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

std::unique_ptr<ProcessRunner> makeSystemProcessRunner()
{
    return std::make_unique<SystemProcessRunner>();
}

} // namespace torv
