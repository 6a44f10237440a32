#pragma once

#include "desktop_entry.h"
#include "host_processes.h"
#include "relocator.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace torv::host {

struct LinuxRelocatorOptions {
    QString installFolder;   // the running app folder (bin/ lib/ share/), links not resolved
    QStringList arguments{}; // what the moved copy is started with
    QString home;
    DesktopEntryPlace desktop;
    // Whether a folder (links resolved) can be updated in place.
    std::function<bool(const QString& folder)> properlyInstalled;
    std::unique_ptr<HostProcesses> processes;
    std::function<void()> terminate;
    RelocatorLog log = logToSystem;
};

// This process's options: the running folder and arguments, $HOME, $XDG_DATA_HOME and
// $XDG_CONFIG_HOME with their defaults, the installers' "properly installed" rule.
LinuxRelocatorOptions systemLinuxRelocatorOptions();

// Keeps the app folder where it can update itself: a copy that runs from a temporary,
// read-only or removable place, or from ~/Downloads, is copied to ~/.local/opt/torvane-ai,
// put into the launcher and started there, and this process ends. The old copy is removed only
// from Downloads. A copy that stays gets a launcher entry when it has none. A folder without the
// package's share/torvane/version (a build tree) is left alone.
class LinuxRelocator final : public Relocator {
public:
    explicit LinuxRelocator(LinuxRelocatorOptions options);

    QString target() const;

    QString bundleLocation() const override { return m_options.installFolder; }
    bool isProperlyInstalled() override;
    bool ensureProperlyInstalled() override;

private:
    bool inDownloads(const QString& folder) const;
    bool copyToTarget(const QString& from, QString* error) const;
    void addToLauncher(const QString& folder);

    LinuxRelocatorOptions m_options;
};

} // namespace torv::host
