#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace torv::host {

// The programs the relocators start, always with argument lists and no shell. Synchronous: the
// relocation runs before the window exists and blocks the UI thread while it works.
class HostProcesses {
public:
    virtual ~HostProcesses() = default;

    // Runs the program and waits for it to end; its result is not looked at. False, with
    // `error` set, when it could not start.
    virtual bool run(const QString& program, const QStringList& arguments, QString* error) = 0;
    // Starts the program so that it outlives this process. False, with `error` set, when it
    // could not start.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               QString* error) = 0;
};

std::unique_ptr<HostProcesses> makeSystemProcesses();

// Where the relocators' "[AppRelocator] " lines go: QtWarningMsg for failures, QtInfoMsg for
// what was done.
using RelocatorLog = std::function<void(QtMsgType type, const QString& line)>;
// The system log, through Qt's message handler.
void logToSystem(QtMsgType type, const QString& line);

} // namespace torv::host
