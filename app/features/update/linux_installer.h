#pragma once

#include "core/app_export.h"
#include "features/update/process_runner.h"
#include "features/update/update_installer.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace torv {

// The installed app is one folder (bin/, lib/, share/). It can replace itself only when the user
// may write to the folder's parent and it does not live in a temporary folder or on removable
// media, where it would vanish or be read-only. `canonicalPath` has its links resolved.
TORV_APP_EXPORT bool isProperlyInstalledPath(const QString& canonicalPath, bool parentWritable,
                                             const QString& tempDir = QDir::tempPath());
// The same rule for a folder on this machine.
TORV_APP_EXPORT bool isProperlyInstalledOnLinux(const QString& installDir);
// The folder above the running program's bin/.
TORV_APP_EXPORT QString runningInstallFolder();

// Where the replaced version waits until the new one has started once.
TORV_APP_EXPORT QString previousFolderOf(const QString& installDir);

// Exchanges two folders of one file system in one step when the kernel can, else with renames
// (a moment in which `installed` does not exist). False, with `error` set, when nothing changed.
TORV_APP_EXPORT bool swapFolders(const QString& installed, const QString& incoming, QString* error);

struct RelaunchPlan {
    QString installDir;
    QString previousDir;
    QString program = QStringLiteral("bin/torvane-ai"); // inside installDir
    qint64 waitForPid = 0;
    int settleSeconds = 15;
    QStringList arguments{}; // passed to the relaunched program
    QString outputLog{};     // its output is appended here; empty: discarded
};

// The detached script that restarts the app: it waits for the old process to end, starts the
// new version and keeps the previous folder until the new one has run settleSeconds or ended
// cleanly. A new version that fails at once is swapped back and the previous one started.
TORV_APP_EXPORT QString relaunchScript(const RelaunchPlan& plan);

struct LinuxInstallerOptions {
    QString installDir; // empty: the running program's folder
    QString program = QStringLiteral("bin/torvane-ai");
    qint64 waitForPid = 0; // 0: this process
    int settleSeconds = 15;
    QStringList arguments{}; // for the relaunched program
    QString outputLog{};     // where its output goes; empty: discarded
    QString tempDir = QDir::tempPath();
    std::function<bool(const QString&)> properlyInstalled = isProperlyInstalledOnLinux;
    std::function<void(int)> exit; // empty: quit the event loop with the code
};

// Installs a .tar.gz of the app folder over the installed folder and relaunches.
class TORV_APP_EXPORT LinuxInstaller final : public UpdateInstaller {
public:
    LinuxInstaller(std::unique_ptr<ProcessRunner> runner, LinuxInstallerOptions options = {});
    QCoro::Task<void> installAndExit(QString imagePath) override;

private:
    std::unique_ptr<ProcessRunner> runner_;
    LinuxInstallerOptions options_;
};

} // namespace torv
