#include "linux_relocator.h"

#include "features/update/linux_installer.h"
#include "folder_copy.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

namespace torv::host {

namespace {

const QString kLogPrefix = QStringLiteral("[AppRelocator] ");

QString resolved(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

QString xdgFolder(const char* variable, const QString& fallback)
{
    // Relative values are invalid by the base directory rules and ignored.
    const QString value = qEnvironmentVariable(variable);
    return value.startsWith(QLatin1Char('/')) ? QDir::cleanPath(value) : fallback;
}

} // namespace

LinuxRelocatorOptions systemLinuxRelocatorOptions()
{
    LinuxRelocatorOptions options;
    options.installFolder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    options.arguments = QCoreApplication::arguments().mid(1);
    options.home = QDir::homePath();
    options.desktop = {xdgFolder("XDG_DATA_HOME", options.home + QStringLiteral("/.local/share")),
                       xdgFolder("XDG_CONFIG_HOME", options.home + QStringLiteral("/.config"))};
    options.properlyInstalled = isProperlyInstalledOnLinux;
    options.processes = makeSystemProcesses();
    options.terminate = [] { QCoreApplication::exit(0); };
    return options;
}

LinuxRelocator::LinuxRelocator(LinuxRelocatorOptions options)
    : m_options(std::move(options))
{
}

QString LinuxRelocator::target() const
{
    return m_options.home + QStringLiteral("/.local/opt/torvane-ai");
}

bool LinuxRelocator::isProperlyInstalled()
{
    return m_options.properlyInstalled(m_options.installFolder);
}

bool LinuxRelocator::ensureProperlyInstalled()
{
    const QString current = resolved(m_options.installFolder);
    // Only the package is moved and put into the launcher; a build tree runs where it is.
    if (current.isEmpty() || !QFileInfo::exists(current + QStringLiteral("/share/torvane/version")))
        return false;
    const QString targetNow = resolved(target());
    if (current == targetNow || (m_options.properlyInstalled(current) && !inDownloads(current))) {
        const QString entry =
            m_options.desktop.dataHome + QStringLiteral("/applications/") + kDesktopFileName;
        if (!QFileInfo::exists(entry))
            addToLauncher(current);
        return false;
    }

    QString error;
    if (!copyToTarget(current, &error)) {
        m_options.log(QtWarningMsg, kLogPrefix + QStringLiteral("copy failed: ") + error);
        m_options.log(QtWarningMsg,
                      kLogPrefix + QStringLiteral("move failed; staying at ") + current);
        return false;
    }
    m_options.log(QtInfoMsg, kLogPrefix + QStringLiteral("moved ") + current +
                                 QStringLiteral(" to ") + target());
    addToLauncher(target());
    // A download is only a way in; anywhere else the user may still want the old copy.
    if (inDownloads(current) && !QDir(current).removeRecursively())
        m_options.log(QtWarningMsg, kLogPrefix + QStringLiteral("could not remove ") + current);

    const QString program = target() + QStringLiteral("/bin/torvane-ai");
    if (!m_options.processes->startDetached(program, m_options.arguments, &error))
        m_options.log(QtWarningMsg, kLogPrefix + QStringLiteral("relaunch failed: ") + error);
    m_options.terminate();
    return true;
}

bool LinuxRelocator::inDownloads(const QString& folder) const
{
    const QString downloads = resolved(m_options.home + QStringLiteral("/Downloads"));
    return !downloads.isEmpty() && folder.startsWith(downloads + QLatin1Char('/'));
}

// The copy goes to a sibling of the target first and takes its place in one rename, so a
// failure never leaves half an install where the launcher looks.
bool LinuxRelocator::copyToTarget(const QString& from, QString* error) const
{
    const QString to = target();
    const QString parent = QFileInfo(to).path();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("cannot create ") + parent;
        return false;
    }
    QTemporaryDir staging(parent + QStringLiteral("/.torvane-ai.incoming-XXXXXX"));
    if (!staging.isValid()) {
        *error = parent + QStringLiteral(": ") + staging.errorString();
        return false;
    }
    const QString incoming = staging.filePath(QStringLiteral("torvane-ai"));
    if (!copyFolder(from, incoming, error))
        return false;
    if (QFileInfo::exists(to)) {
        // An older copy: exchange, and the old one leaves with the staging folder.
        return swapFolders(to, incoming, error);
    }
    if (!QDir().rename(incoming, to)) {
        *error = QStringLiteral("cannot rename ") + incoming + QStringLiteral(" to ") + to;
        return false;
    }
    return true;
}

void LinuxRelocator::addToLauncher(const QString& folder)
{
    QString error;
    if (!installDesktopEntry(folder, m_options.desktop, *m_options.processes, &error))
        m_options.log(QtWarningMsg, kLogPrefix + QStringLiteral("desktop entry failed: ") + error);
}

} // namespace torv::host
