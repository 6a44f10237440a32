/*
 * Starts other programs through QProcess, either waiting for them or leaving them to run alone,
 * and forwards log lines to Qt's message handler.
 */
#include "host_processes.h"

#include <QProcess>

namespace torv::host {

namespace {

class SystemProcesses final : public HostProcesses {
public:
    bool run(const QString& program, const QStringList& arguments, QString* error) override
    {
        QProcess process;
        // With all three streams on the null device, the program cannot wait for input or mix its
        // output into ours.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForStarted(-1)) {
            *error = process.errorString();
            return false;
        }
        // Waits without a time limit; a program that crashes or returns an error code still counts
        // as run.
        process.waitForFinished(-1);
        return true;
    }

    bool startDetached(const QString& program, const QStringList& arguments,
                       QString* error) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached()) {
            *error = process.errorString();
            return false;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<HostProcesses> makeSystemProcesses() { return std::make_unique<SystemProcesses>(); }

void logToSystem(QtMsgType type, const QString& line)
{
    // Any type other than QtInfoMsg is logged as a warning. The "%s" keeps percent signs in the
    // line from being read as formats.
    if (type == QtInfoMsg)
        qInfo("%s", qUtf8Printable(line));
    else
        qWarning("%s", qUtf8Printable(line));
}

} // namespace torv::host
