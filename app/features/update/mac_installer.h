#pragma once

#include "core/app_export.h"
#include "features/update/process_runner.h"
#include "features/update/update_installer.h"

#include <QDir>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torv {

// The app bundle that holds `executable` (links resolved): the path up to and including its
// last component ending in ".app"; nothing when there is none.
TORV_APP_EXPORT std::optional<QString> appBundlePath(const QString& executable);

// The AppleScript statement that runs a shell command with an administrator's rights (macOS
// asks for the password): the command as an AppleScript string literal, every backslash and
// double quote escaped.
TORV_APP_EXPORT QString adminShellStatement(QString command);

// The statement that repeats the copy with an administrator's rights: each path is quoted for
// the shell, and the command then escaped for an AppleScript string literal.
TORV_APP_EXPORT QString adminCopyStatement(const QString& from, const QString& to);

// Four lines: wait, open the installed bundle, delete the script itself.
TORV_APP_EXPORT QString macRelaunchScript(const QString& bundle);

struct MacInstallerOptions {
    // The host's answer whether the bundle lives where it can be replaced.
    std::function<QCoro::Task<bool>()> isProperlyInstalled;
    QString executable; // empty: the running program, links resolved
    QString tempDir = QDir::tempPath();
    std::function<qint64()> stamp; // empty: the current time in microseconds
    // Between starting the relaunch script and unmounting; empty: a timer on the event loop.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> pause;
    std::function<void(int)> exit; // empty: quit the event loop with the code
};

// Installs a disk image over the running bundle and relaunches.
class TORV_APP_EXPORT MacInstaller final : public UpdateInstaller {
public:
    MacInstaller(std::unique_ptr<ProcessRunner> runner, MacInstallerOptions options);
    QCoro::Task<void> installAndExit(QString imagePath) override;

private:
    QCoro::Task<void> copyAndRelaunch(const QString& mountPoint, const QString& bundle,
                                      const QString& script);

    std::unique_ptr<ProcessRunner> runner_;
    MacInstallerOptions options_;
};

} // namespace torv
