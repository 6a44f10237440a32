#pragma once

#include "host_processes.h"
#include "relocator.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace torv::host {

// The file manager as the bundle move uses it.
class MacFiles {
public:
    virtual ~MacFiles() = default;

    // Links resolved and the path standardised; a path that does not exist comes back cleaned.
    virtual QString resolved(const QString& path) const = 0;
    virtual bool isWritable(const QString& folder) const = 0;
    virtual bool exists(const QString& path) const = 0;
    // Both false with `error` set when they fail.
    virtual bool remove(const QString& path, QString* error) = 0;
    virtual bool copy(const QString& from, const QString& to, QString* error) = 0;
    virtual bool moveToTrash(const QString& path) = 0;
};

// The two optional functions of the Security framework, looked up each time they are needed.
// Nothing when the framework or the function is not there.
class TranslocationFunctions {
public:
    virtual ~TranslocationFunctions() = default;

    // False also when the call itself fails.
    virtual std::optional<bool> isTranslocated(const QString& path) = 0;
    virtual std::optional<QString> originalPath(const QString& translocatedPath) = 0;
};

struct AppleScriptOutcome {
    enum class Kind { Ran, NotCreated, Failed };
    Kind kind = Kind::Ran;
    QString error{}; // the description of a failure, e.g. the user cancelled the prompt
};

class AppleScriptRunner {
public:
    virtual ~AppleScriptRunner() = default;
    virtual AppleScriptOutcome run(const QString& source) = 0;
};

struct MacRelocatorParts {
    std::unique_ptr<MacFiles> files;
    std::unique_ptr<HostProcesses> processes;
    std::unique_ptr<AppleScriptRunner> appleScript;
    std::unique_ptr<TranslocationFunctions> translocation;
    QString bundlePath; // the running bundle as the system reports it
    QString home;       // the user's home folder
    std::function<void()> terminate;
    RelocatorLog log;
};

// Keeps the bundle in an Applications folder: a bundle that runs from a disk image, the
// Downloads folder, a temporary folder or a translocated copy is copied to
// "/Applications/Torvane AI.app" (with an administrator's password when a plain copy is not
// allowed), unquarantined and started there, and this process ends.
class MacRelocator final : public Relocator {
public:
    static inline const QString kTarget = QStringLiteral("/Applications/Torvane AI.app");

    explicit MacRelocator(MacRelocatorParts parts);

    QString bundleLocation() const override { return m_parts.bundlePath; }
    bool isProperlyInstalled() override;
    bool ensureProperlyInstalled() override;

private:
    bool updatableWhereItIs(const QString& current);
    bool isTranslocated(const QString& path);
    bool inApplications(const QString& path) const;
    std::optional<QString> originalPath(const QString& path);
    bool copyBundle(const QString& from, const QString& to);
    bool authorizedCopyBundle(const QString& from, const QString& to);
    void stripQuarantine(const QString& path);
    void bestEffortTrash(const QString& path);
    void relaunch(const QString& path);
    QString inHome(const QString& component) const;

    MacRelocatorParts m_parts;
};

// The shell command of the authorized copy: remove the target, copy with ditto, unquarantine;
// each step only after the one before succeeded, every path quoted for the shell.
QString authorizedCopyCommand(const QString& from, const QString& to);

// The system's file manager, Security framework and AppleScript.
std::unique_ptr<MacFiles> makeSystemMacFiles();
std::unique_ptr<TranslocationFunctions> makeSystemTranslocation();
std::unique_ptr<AppleScriptRunner> makeSystemAppleScript();

} // namespace torv::host
