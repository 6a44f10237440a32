#pragma once

#include "core/app_export.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>

namespace torv {

struct ProcessResult {
    bool started = false;
    int exitCode = -1; // -1 when the program did not start or crashed
    QString errorOutput;
};

// Every external program the installers use goes through here, so tests can record the exact
// programs and arguments instead of running them.
class TORV_APP_EXPORT ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs the program without a shell and waits for it to end.
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments) = 0;
    // Starts the program so that it outlives this process; false when it could not start.
    virtual bool startDetached(QString program, QStringList arguments) = 0;
};

TORV_APP_EXPORT std::unique_ptr<ProcessRunner> makeSystemProcessRunner();

// `text` as one shell word in single quotes; an embedded single quote becomes '\'' so no
// character can end the word early.
TORV_APP_EXPORT QString shellQuoted(const QString& text);

} // namespace torv
