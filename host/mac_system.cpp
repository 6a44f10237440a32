// The real macOS parts of the bundle move. Built everywhere so it keeps compiling; only the
// Security framework calls need macOS headers.
#include "folder_copy.h"
#include "mac_relocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <dlfcn.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#endif

namespace torv::host {

namespace {

class SystemMacFiles final : public MacFiles {
public:
    QString resolved(const QString& path) const override
    {
        // canonicalFilePath() is empty for a path that does not exist, hence the fallback to a
        // purely textual cleanup.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
    }

    bool isWritable(const QString& folder) const override
    {
        // access() asks the system about this process's real user, and a missing folder also
        // counts as not writable.
        return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
    }

    bool exists(const QString& path) const override
    {
        const QFileInfo info(path);
        // QFileInfo::exists() follows links and is false for a dangling one. The link test reports
        // it anyway, so a caller clears it before copying to that name.
        return info.exists() || info.isSymLink();
    }

    bool remove(const QString& path, QString* error) override
    {
        const QFileInfo info(path);
        // A link to a folder is removed as a link. Passing it to removeRecursively() would empty
        // the folder it points to.
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively()
                                                               : QFile::remove(path);
        if (!removed)
            *error = QStringLiteral("cannot remove ") + path;
        return removed;
    }

    bool copy(const QString& from, const QString& to, QString* error) override
    {
        return copyFolder(from, to, error);
    }

    bool moveToTrash(const QString& path) override { return QFile::moveToTrash(path); }
};

// Loaded once, on first need, and kept for the life of the process.
void* securityFramework()
{
    // The static is set once, even with several threads calling, and a failed load is remembered
    // as null and not tried again. The handle is never closed, so function addresses taken from it
    // stay valid.
    static void* const handle =
        ::dlopen("/System/Library/Frameworks/Security.framework/Security", RTLD_LAZY);
    return handle;
}

void* securityFunction(const char* name)
{
    void* const framework = securityFramework();
    return framework ? ::dlsym(framework, name) : nullptr;
}

// Both methods look their function up by name at run time, so the app builds and starts without
// it. An empty result means the function was not found, or, for originalPath(), that it gave no
// path.
class SystemTranslocation final : public TranslocationFunctions {
public:
    std::optional<bool> isTranslocated(const QString& path) override
    {
        void* const function = securityFunction("SecTranslocateIsTranslocatedURL");
        if (!function)
            return std::nullopt;
#if defined(__APPLE__)
        using IsTranslocated = Boolean (*)(CFURLRef, bool*, CFErrorRef*);
        const CFURLRef url = QUrl::fromLocalFile(path).toCFURL();
        bool translocated = false;
        // The cast must match the function's real signature, since nothing checks it. The return
        // value tells whether the call worked and the answer arrives through the pointer, so both
        // are needed for a true result.
        const Boolean ok = reinterpret_cast<IsTranslocated>(function)(url, &translocated, nullptr);
        CFRelease(url);
        return ok && translocated;
#else
        Q_UNUSED(path);
        return false;
#endif
    }

    std::optional<QString> originalPath(const QString& translocatedPath) override
    {
        void* const function = securityFunction("SecTranslocateCreateOriginalPathForURL");
        if (!function)
            return std::nullopt;
#if defined(__APPLE__)
        using OriginalPath = CFURLRef (*)(CFURLRef, CFErrorRef*);
        const CFURLRef url = QUrl::fromLocalFile(translocatedPath).toCFURL();
        // A function with Create in its name hands ownership to the caller under Core Foundation's
        // rule. The result is therefore released, but only after its path has been copied into a
        // QString.
        const CFURLRef original = reinterpret_cast<OriginalPath>(function)(url, nullptr);
        CFRelease(url);
        if (!original)
            return std::nullopt;
        const QString path = QUrl::fromCFURL(original).toLocalFile();
        CFRelease(original);
        return path;
#else
        Q_UNUSED(translocatedPath);
        return std::nullopt;
#endif
    }
};

// Through osascript, which shows the same administrator prompt as running the script in this
// process would.
class SystemAppleScript final : public AppleScriptRunner {
public:
    // Blocks the calling thread until the script ends. The script is passed as one argument
    // without a shell, so it needs no shell quoting of its own.
    AppleScriptOutcome run(const QString& source) override
    {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral("/usr/bin/osascript"), {QStringLiteral("-e"), source});
        if (!process.waitForStarted(-1))
            return {AppleScriptOutcome::Kind::NotCreated, process.errorString()};
        // No time limit, because the password prompt waits for the user.
        process.waitForFinished(-1);
        // The exit code means something only after a normal exit, so a crash is tested first. Both
        // cases report what osascript wrote to standard error.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return {AppleScriptOutcome::Kind::Failed,
                    QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
        }
        // The default outcome is Kind::Ran with an empty error.
        return {};
    }
};

} // namespace

std::unique_ptr<MacFiles> makeSystemMacFiles() { return std::make_unique<SystemMacFiles>(); }

std::unique_ptr<TranslocationFunctions> makeSystemTranslocation()
{
    return std::make_unique<SystemTranslocation>();
}

std::unique_ptr<AppleScriptRunner> makeSystemAppleScript()
{
    return std::make_unique<SystemAppleScript>();
}

} // namespace torv::host
