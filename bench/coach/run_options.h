#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

namespace torv::coacheval {

// What the runner ends with: every bar met, a share below its bar, or no run at all (bad set,
// bad options, no server, no account).
enum RunExit { kPassed = 0, kBelowBar = 1, kSetupFailed = 2 };

// The command line (see --help).
struct RunOptions {
    QString setDir;
    std::optional<QString> barsFile;
    QStringList barOverrides;
    QString url;
    QString key;
    QString email;
    QString password;
    QString serverBinary;
    QStringList serverArgs;
    int timeoutSeconds = 200;
    QString only;
    bool questions = true;
    bool guides = true;
    bool failures = false;
    QString report;
    bool checkRules = false;
    QString library;
};

// Reads the command line; shows the help and exits with kSetupFailed on a misuse.
RunOptions parseRunOptions(const QCoreApplication& app);

} // namespace torv::coacheval
