/*
 * Copies the app bundle out of a disk image over the running one and restarts it. installAndExit
 * asks the host whether the bundle can be replaced, mounts the image in a temporary folder, lets
 * copyAndRelaunch do the copy and start the script, then detaches the image and quits. The mount
 * must last until the copy has ended, and a failed copy is followed by the detach too. A separate
 * script opens the new version, because this process is about to quit.
 */
#include "features/update/mac_installer.h"

#include "features/update/update_image.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <exception>
#include <stdexcept>

namespace torv {

namespace {

const QString kBundleName = QStringLiteral("Torvane AI.app");

[[noreturn]] void failWith(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QCoro::Task<void> pauseOnEventLoop(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace

std::optional<QString> appBundlePath(const QString& executable)
{
    const QStringList parts = executable.split(QLatin1Char('/'));
    // Searching from the end finds the innermost bundle. /Applications/X.app/Contents/MacOS/x
    // splits into an empty part, Applications, X.app and so on; joining the first three gives
    // /Applications/X.app, the empty part restoring the leading slash.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (parts[i].endsWith(QLatin1String(".app")))
            return parts.mid(0, i + 1).join(QLatin1Char('/'));
    }
    return std::nullopt;
}

QString adminShellStatement(QString command)
{
    // Backslashes go first: in the other order the backslash added before a quote would itself be
    // doubled, and the quote would end the AppleScript string.
    command.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    command.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("do shell script \"") + command +
           QStringLiteral("\" with administrator privileges");
}

QString adminCopyStatement(const QString& from, const QString& to)
{
    // A path it's becomes 'it'\''s' for the shell, then 'it'\\''s' inside the AppleScript string,
    // which turns it back before the shell reads it.
    return adminShellStatement(QStringLiteral("/usr/bin/ditto ") + shellQuoted(from) +
                               QLatin1Char(' ') + shellQuoted(to));
}

QString macRelaunchScript(const QString& bundle)
{
    // The two seconds leave time for this process to detach the image and quit; open on an app
    // still running would only bring that one forward.
    return QStringLiteral("#!/bin/sh\nsleep 2\n/usr/bin/open ") + shellQuoted(bundle) +
           QStringLiteral("\nrm -- \"$0\"\n");
}

MacInstaller::MacInstaller(std::unique_ptr<ProcessRunner> runner, MacInstallerOptions options)
    : runner_(std::move(runner))
    , options_(std::move(options))
{
    if (options_.executable.isEmpty())
        options_.executable =
            QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (!options_.stamp)
        options_.stamp = updateimage::installStamp;
    if (!options_.pause)
        options_.pause = pauseOnEventLoop;
    if (!options_.exit)
        options_.exit = [](int code) { QCoreApplication::exit(code); };
}

QCoro::Task<void> MacInstaller::installAndExit(QString imagePath)
{
    // The constructor sets no default for this check: without one the installation is refused.
    if (!options_.isProperlyInstalled || !co_await options_.isProperlyInstalled())
        throw RelocateRequired();

    const auto bundle = appBundlePath(options_.executable);
    if (!bundle) {
        options_.exit(0); // not running from a bundle: nothing to replace
        co_return;
    }

    const auto paths = updateimage::installPaths(options_.stamp(), options_.tempDir);
    QDir().mkpath(paths.mountPoint);
    // Arguments are built before each co_await: a braced list inside one miscompiles with GCC 12.
    const QStringList attach{QStringLiteral("attach"), QStringLiteral("-nobrowse"),
                             QStringLiteral("-quiet"), QStringLiteral("-mountpoint"),
                             paths.mountPoint,         imagePath};
    const ProcessResult attached = co_await runner_->run(QStringLiteral("hdiutil"), attach);
    if (attached.exitCode != 0) {
        QDir(paths.mountPoint).removeRecursively();
        failWith(QStringLiteral("hdiutil attach failed: ") + attached.errorOutput);
    }

    // Whatever happens after the attach, the image is detached and its folder removed. A
    // coroutine cannot wait inside a catch block, so the failure is held until then.
    std::exception_ptr failure;
    try {
        co_await copyAndRelaunch(paths.mountPoint, *bundle, paths.relaunchScript);
    } catch (...) {
        failure = std::current_exception();
    }
    // -force detaches the image even if some process still has a file on it open.
    const QStringList detach{QStringLiteral("detach"), QStringLiteral("-quiet"),
                             QStringLiteral("-force"), paths.mountPoint};
    co_await runner_->run(QStringLiteral("hdiutil"), detach);
    QDir(paths.mountPoint).removeRecursively();
    if (failure)
        std::rethrow_exception(failure);
    options_.exit(0);
}

// The references stay valid across each co_await because installAndExit waits for this task while
// holding the strings in its own frame.
QCoro::Task<void> MacInstaller::copyAndRelaunch(const QString& mountPoint, const QString& bundle,
                                                const QString& script)
{
    const QString incoming = mountPoint + QLatin1Char('/') + kBundleName;
    if (!QFileInfo(incoming).isDir())
        failWith(QStringLiteral("mounted DMG does not contain ") + kBundleName);

    const QStringList copy{incoming, bundle};
    // The plain copy comes first, so that the password is asked for only when it fails.
    const ProcessResult copied = co_await runner_->run(QStringLiteral("/usr/bin/ditto"), copy);
    if (copied.exitCode != 0) {
        const QStringList adminCopy{QStringLiteral("-e"), adminCopyStatement(incoming, bundle)};
        const ProcessResult admin =
            co_await runner_->run(QStringLiteral("/usr/bin/osascript"), adminCopy);
        if (admin.exitCode != 0) {
            failWith(QStringLiteral("ditto failed: ") + copied.errorOutput +
                     QStringLiteral(" / admin: ") + admin.errorOutput);
        }
    }

    const QStringList unquarantine{QStringLiteral("-dr"), QStringLiteral("com.apple.quarantine"),
                                   bundle};
    // The result is not checked: an attribute that cannot be removed does not stop the
    // installation.
    co_await runner_->run(QStringLiteral("/usr/bin/xattr"), unquarantine);

    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(macRelaunchScript(bundle).toUtf8()) < 0 || !file.flush())
        failWith(QStringLiteral("cannot write ") + script);
    file.close();
    const QStringList makeExecutable{QStringLiteral("+x"), script};
    co_await runner_->run(QStringLiteral("/bin/chmod"), makeExecutable);

    if (!runner_->startDetached(QStringLiteral("/bin/sh"), {script}))
        failWith(QStringLiteral("cannot start ") + script);
    // The script sleeps for 2 s, so after these 600 ms it is still waiting when the caller starts
    // to detach the image.
    co_await options_.pause(std::chrono::milliseconds(600));
}

} // namespace torv
