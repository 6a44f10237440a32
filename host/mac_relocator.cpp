/*
 * Decides whether the running bundle may stay where it is and, when it may not, copies it to
 * kTarget, starts the copy and asks this process to end. Both public methods first resolve links
 * in the reported bundle path, and the prefix tests below rely on that. A plain copy is tried
 * before the one that needs an administrator. System access goes through the m_parts interfaces. A
 * failed copy leaves the app running from its present place.
 */
#include "mac_relocator.h"

#include "features/update/mac_installer.h"
#include "features/update/process_runner.h"

#include <QDir>
#include <QFileInfo>

namespace torv::host {

namespace {

const QString kTranslocationMarker = QStringLiteral("/AppTranslocation/");
const QString kVolumesPrefix = QStringLiteral("/Volumes/");
// Spelled with /private because the tests see resolved paths, and /var is a link to /private/var
// on macOS.
const QString kTemporaryPrefix = QStringLiteral("/private/var/folders/");
const QString kQuarantine = QStringLiteral("com.apple.quarantine");
const QString kLogPrefix = QStringLiteral("[AppRelocator] ");

} // namespace

// The target is removed first because ditto merges into an existing folder, which would leave
// files of the old bundle among the new ones. A missing target is no error for rm -rf. Quoting
// matters even for kTarget: the space in "Torvane AI.app" would otherwise split it into two
// arguments.
QString authorizedCopyCommand(const QString& from, const QString& to)
{
    return QStringLiteral("/bin/rm -rf ") + shellQuoted(to) +
           QStringLiteral(" && /usr/bin/ditto ") + shellQuoted(from) + QLatin1Char(' ') +
           shellQuoted(to) + QStringLiteral(" && /usr/bin/xattr -dr ") + kQuarantine +
           QLatin1Char(' ') + shellQuoted(to);
}

MacRelocator::MacRelocator(MacRelocatorParts parts)
    : m_parts(std::move(parts))
{
}

bool MacRelocator::isProperlyInstalled()
{
    return updatableWhereItIs(m_parts.files->resolved(m_parts.bundlePath));
}

bool MacRelocator::ensureProperlyInstalled()
{
    const QString current = m_parts.files->resolved(m_parts.bundlePath);
    // This must come before any copying: with source and target the same, copyBundle would remove
    // the bundle it is about to copy. It also accepts a bundle here whose parent folder is not
    // writable, where isProperlyInstalled() answers false.
    if (current == QDir::cleanPath(kTarget)) {
        stripQuarantine(kTarget);
        return false;
    }
    if (current == inHome(QStringLiteral("Applications/Torvane AI.app")) ||
        updatableWhereItIs(current)) {
        stripQuarantine(current);
        return false;
    }

    // A translocated bundle runs from a system-made path, so the copy is taken from the place it
    // was opened from. When that place is unknown, the running path itself is the source.
    const QString source = originalPath(current).value_or(current);
    if (!copyBundle(source, kTarget) && !authorizedCopyBundle(source, kTarget)) {
        m_parts.log(QtWarningMsg,
                    kLogPrefix + QStringLiteral("move failed; staying at ") + current);
        return false;
    }
    stripQuarantine(kTarget);
    bestEffortTrash(source);
    relaunch(kTarget);
    m_parts.terminate();
    return true;
}

// Expects a resolved path. The folder tested for writing is the parent, so for
// "/Applications/X.app" it is "/Applications". The /Volumes/ test still matters beside
// inApplications(): a home on an external disk can have an Applications folder that passes the
// latter.
bool MacRelocator::updatableWhereItIs(const QString& current)
{
    return !isTranslocated(current) && m_parts.files->isWritable(QFileInfo(current).path()) &&
           !current.startsWith(kVolumesPrefix) && !current.startsWith(kTemporaryPrefix) &&
           inApplications(current);
}

bool MacRelocator::isTranslocated(const QString& path)
{
    if (path.contains(kTranslocationMarker))
        return true;
    // No answer from the system counts as not translocated, so the path marker above is then the
    // sole evidence.
    return m_parts.translocation->isTranslocated(path).value_or(false);
}

bool MacRelocator::inApplications(const QString& path) const
{
    // The closing slash keeps out siblings such as "/ApplicationsOld/X.app", while subfolders of
    // Applications still count.
    return path.startsWith(QStringLiteral("/Applications/")) ||
           path.startsWith(inHome(QStringLiteral("Applications/")));
}

std::optional<QString> MacRelocator::originalPath(const QString& path)
{
    return m_parts.translocation->originalPath(path);
}

bool MacRelocator::copyBundle(const QString& from, const QString& to)
{
    QString error;
    // A removal that fails stops the copy, and its error is the one logged.
    const bool copied = (!m_parts.files->exists(to) || m_parts.files->remove(to, &error)) &&
                        m_parts.files->copy(from, to, &error);
    if (!copied)
        m_parts.log(QtWarningMsg, kLogPrefix + QStringLiteral("plain copy failed: ") + error);
    return copied;
}

bool MacRelocator::authorizedCopyBundle(const QString& from, const QString& to)
{
    const AppleScriptOutcome outcome =
        m_parts.appleScript->run(adminShellStatement(authorizedCopyCommand(from, to)));
    switch (outcome.kind) {
    case AppleScriptOutcome::Kind::Ran: return true;
    case AppleScriptOutcome::Kind::NotCreated: return false;
    case AppleScriptOutcome::Kind::Failed: break;
    }
    m_parts.log(QtWarningMsg,
                kLogPrefix + QStringLiteral("authorized copy failed: ") + outcome.error);
    return false;
}

void MacRelocator::stripQuarantine(const QString& path)
{
    QString error;
    const QStringList arguments{QStringLiteral("-dr"), kQuarantine, path};
    if (!m_parts.processes->run(QStringLiteral("/usr/bin/xattr"), arguments, &error))
        m_parts.log(QtWarningMsg, kLogPrefix + QStringLiteral("xattr strip failed: ") + error);
}

void MacRelocator::bestEffortTrash(const QString& path)
{
    // A disk image or the Desktop keeps its copy: only a download is cleaned up.
    if (path.startsWith(inHome(QStringLiteral("Downloads/"))) ||
        path.contains(kTranslocationMarker))
        m_parts.files->moveToTrash(path);
}

void MacRelocator::relaunch(const QString& path)
{
    QString error;
    // -n: a new instance even while this one still runs.
    const QStringList arguments{QStringLiteral("-n"), path};
    if (!m_parts.processes->startDetached(QStringLiteral("/usr/bin/open"), arguments, &error))
        m_parts.log(QtWarningMsg, kLogPrefix + QStringLiteral("relaunch failed: ") + error);
}

QString MacRelocator::inHome(const QString& component) const
{
    // A home of "/Users/a" and one of "/Users/a/" both give "/Users/a/Applications/" for
    // "Applications/".
    QString home = m_parts.home;
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home + component;
}

} // namespace torv::host
