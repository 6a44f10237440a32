/*
 * Replaces the installed app folder with the content of a .tar.gz and restarts the app.
 * installAndExit unpacks beside the installed folder, writes the relaunch script, exchanges old
 * and new and parks the old version under its previous name. The script outlives this process,
 * then deletes the old version or moves it back. Unpacking and writing the script come before the
 * exchange because their failure must leave the installed folder untouched. Failures reach the
 * caller as exceptions; the exit function is called only after the script has started.
 */
#include "features/update/linux_installer.h"

#include "features/update/update_image.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace torv {

namespace {

// Compares whole path components: /tmp holds /tmp/app but not /tmpfiles/app. An empty folder is
// refused first, since adding the slash would make it a prefix of every absolute path.
bool isUnder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return false;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// renameat2(RENAME_EXCHANGE) through the system call: the C library's wrapper is newer than some
// of the systems the app runs on.
bool exchangePaths(const QByteArray& a, const QByteArray& b)
{
#if defined(__linux__) && defined(SYS_renameat2)
    // The value of RENAME_EXCHANGE, spelled out so that the build needs no header that defines it.
    // The flag needs both paths to exist.
    constexpr unsigned kRenameExchange = 1U << 1;
    return ::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(),
                     kRenameExchange) == 0;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The one folder a release image unpacks to.
QString unpackedFolder(const QString& staging, const QString& program)
{
    // Hidden and system entries are listed too, so a stray dot file beside the folder also makes
    // the count differ from one.
    const auto entries = QDir(staging).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != 1 || !entries.first().isDir())
        return {};
    const QString folder = entries.first().absoluteFilePath();
    if (!QFileInfo(folder + QLatin1Char('/') + program).isExecutable())
        return {};
    return folder;
}

} // namespace

bool isProperlyInstalledPath(const QString& canonicalPath, bool parentWritable,
                             const QString& tempDir)
{
    if (canonicalPath.isEmpty() || !canonicalPath.startsWith(QLatin1Char('/')) || !parentWritable)
        return false;
    static const QString kTransient[] = {
        QStringLiteral("/tmp"),   QStringLiteral("/var/tmp"),   QStringLiteral("/dev/shm"),
        QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt"),
    };
    for (const auto& folder : kTransient) {
        if (isUnder(canonicalPath, folder))
            return false;
    }
    // The temporary folder is resolved like the installed path, or a link in it would hide the
    // match. When it does not exist there is nothing to resolve, and the cleaned text is compared
    // instead.
    const QString temp = QFileInfo(tempDir).canonicalFilePath();
    return !isUnder(canonicalPath, temp.isEmpty() ? QDir::cleanPath(tempDir) : temp);
}

bool isProperlyInstalledOnLinux(const QString& installDir)
{
    const QString path = QFileInfo(installDir).canonicalFilePath();
    if (path.isEmpty())
        return false;
    // Renaming a folder changes the entries of its parent, so for /opt/app the right to write to
    // /opt is what counts.
    const QString parent = QFileInfo(path).path();
    return isProperlyInstalledPath(path,
                                   ::access(QFile::encodeName(parent).constData(), W_OK) == 0);
}

QString runningInstallFolder()
{
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/.."))
        .canonicalFilePath();
}

QString previousFolderOf(const QString& installDir)
{
    // /opt/app gives /opt/.app.previous, a sibling, so a version moves there by a plain rename.
    const QFileInfo info(installDir);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".previous");
}

bool swapFolders(const QString& installed, const QString& incoming, QString* error)
{
    const QByteArray a = QFile::encodeName(installed);
    const QByteArray b = QFile::encodeName(incoming);
    if (exchangePaths(a, b))
        return true;
    // No exchange on this file system: move the installed folder aside, then the new one in.
    const QByteArray aside = a + ".swap";
    // The installed folder has to leave its name first, because rename cannot replace a folder
    // that has content. A failure here has changed nothing yet.
    if (std::rename(a.constData(), aside.constData()) != 0) {
        *error = systemError();
        return false;
    }
    if (std::rename(b.constData(), a.constData()) != 0) {
        *error = systemError();
        std::rename(aside.constData(), a.constData());
        return false;
    }
    if (std::rename(aside.constData(), b.constData()) != 0) {
        // The new version is in place; the old one stays beside it under the other name.
        std::fprintf(stderr, "update: old version left at %s\n", aside.constData());
    }
    return true;
}

QString relaunchScript(const RelaunchPlan& plan)
{
    QString app = shellQuoted(plan.installDir + QLatin1Char('/') + plan.program);
    for (const QString& argument : plan.arguments)
        app += QLatin1Char(' ') + shellQuoted(argument);
    // The trailing & runs the app in the background, which lets the script read its process id
    // from $!. Errors go wherever the normal output goes, and input is empty.
    const QString output = plan.outputLog.isEmpty()
                               ? QStringLiteral(" </dev/null >/dev/null 2>&1 &")
                               : QStringLiteral(" </dev/null >>") + shellQuoted(plan.outputLog) +
                                     QStringLiteral(" 2>&1 &");
    const QString dir = shellQuoted(plan.installDir);
    const QString previous = shellQuoted(plan.previousDir);
    const QString failed = shellQuoted(plan.previousDir + QStringLiteral(".failed"));
    // kill -0 sends no signal and only tests whether a process exists. With settleSeconds 15 the
    // loop looks about once a second, up to 15 times; if the new version still runs, or wait
    // reports exit code 0, the previous folder is deleted. Otherwise the new folder moves to
    // .failed and the previous one takes its place. An old .failed folder goes first, since mv
    // would put the new one inside it. The three paths share one arg call, which does not
    // substitute again inside a path containing %1.
    const QString lines[] = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done").arg(plan.waitForPid),
        app + output,
        QStringLiteral("new=$!"),
        QStringLiteral("waited=0"),
        QStringLiteral("while [ \"$waited\" -lt %1 ] && kill -0 \"$new\" 2>/dev/null; do "
                       "sleep 1; waited=$((waited + 1)); done")
            .arg(plan.settleSeconds),
        QStringLiteral("if kill -0 \"$new\" 2>/dev/null || wait \"$new\"; then"),
        QStringLiteral("  rm -rf -- ") + previous,
        QStringLiteral("else"),
        QStringLiteral("  rm -rf -- ") + failed,
        QStringLiteral("  mv -- %1 %2 && mv -- %3 %1 && rm -rf -- %2 || exit 1")
            .arg(dir, failed, previous),
        QLatin1String("  ") + app + output,
        QStringLiteral("fi"),
        QStringLiteral("rm -- \"$0\""),
    };
    QString text;
    for (const auto& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

LinuxInstaller::LinuxInstaller(std::unique_ptr<ProcessRunner> runner, LinuxInstallerOptions options)
    : runner_(std::move(runner))
    , options_(std::move(options))
{
    if (options_.installDir.isEmpty())
        options_.installDir = runningInstallFolder();
    if (options_.waitForPid == 0)
        options_.waitForPid = QCoreApplication::applicationPid();
    // QCoreApplication::exit only tells the event loop to stop and returns, so installAndExit
    // still runs to its end.
    if (!options_.exit)
        options_.exit = [](int code) { QCoreApplication::exit(code); };
}

QCoro::Task<void> LinuxInstaller::installAndExit(QString imagePath)
{
    // Cleaning drops a trailing slash: with /opt/app/ the file name used below would be empty.
    const QString installDir = QDir::cleanPath(options_.installDir);
    if (installDir.isEmpty() || !options_.properlyInstalled(installDir))
        throw RelocateRequired();

    // Unpacked beside the installed folder, so the swap stays on one file system.
    const qint64 stamp = updateimage::installStamp();
    const QFileInfo installed(installDir);
    const QString staging = installed.path() + QStringLiteral("/.") + installed.fileName() +
                            QStringLiteral(".incoming-") + QString::number(stamp);
    if (!QDir().mkpath(staging))
        throw std::runtime_error("cannot create " + staging.toStdString());
    // Always throws, so the code after a call to it does not run. It deletes the staging folder
    // with whatever version is in it at that moment.
    auto fail = [&staging](const QString& message) {
        QDir(staging).removeRecursively();
        throw std::runtime_error(message.toStdString());
    };

    // Arguments are built before each co_await: a braced list inside one miscompiles with GCC 12.
    const QStringList unpackArguments{QStringLiteral("-xzf"), imagePath, QStringLiteral("-C"),
                                      staging};
    const ProcessResult unpacked = co_await runner_->run(QStringLiteral("tar"), unpackArguments);
    if (unpacked.exitCode != 0)
        fail(QStringLiteral("tar failed: ") + unpacked.errorOutput);
    const QString incoming = unpackedFolder(staging, options_.program);
    if (incoming.isEmpty())
        fail(QStringLiteral("the release image does not contain ") + options_.program);

    const QString previous = previousFolderOf(installDir);
    const QString script = options_.tempDir + QStringLiteral("/torvane-relaunch-") +
                           QString::number(stamp) + QStringLiteral(".sh");
    {
        QFile file(script);
        const QString text = relaunchScript(
            RelaunchPlan{installDir, previous, options_.program, options_.waitForPid,
                         options_.settleSeconds, options_.arguments, options_.outputLog});
        // write may only fill a buffer, so flush is checked too; a full disk can first show there.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.toUtf8()) < 0 || !file.flush())
            fail(QStringLiteral("cannot write ") + script);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }

    // An older previous version has had its start: only the one being replaced is kept.
    QDir(previous).removeRecursively();
    QString error;
    if (!swapFolders(installDir, incoming, &error)) {
        QFile::remove(script);
        fail(QStringLiteral("cannot replace the installed version: ") + error);
    }
    // `incoming` now holds the replaced version.
    if (std::rename(QFile::encodeName(incoming).constData(),
                    QFile::encodeName(previous).constData()) != 0) {
        swapFolders(installDir, incoming, &error);
        QFile::remove(script);
        fail(QStringLiteral("cannot keep the previous version: ") + systemError());
    }
    QDir(staging).removeRecursively();

    if (!runner_->startDetached(QStringLiteral("/bin/sh"), {script})) {
        // Without a relaunch the user would be left with nothing running: put the old one back.
        std::rename(QFile::encodeName(installDir).constData(),
                    QFile::encodeName(staging).constData());
        // With the new version moved to the staging name, the installed name is free for the old
        // one; removing staging then deletes the new version.
        std::rename(QFile::encodeName(previous).constData(),
                    QFile::encodeName(installDir).constData());
        QDir(staging).removeRecursively();
        QFile::remove(script);
        throw std::runtime_error("cannot start the relaunch script");
    }
    options_.exit(0);
}

} // namespace torv
