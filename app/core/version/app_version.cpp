/*
 * Works out the version on the first call and keeps it for the life of the process; a usable
 * packaged file wins over the configured value.
 */
#include "core/version/app_version.h"

#include "build_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace torv {

namespace {

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (--version): the kernel names the program.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
}

QString packagedVersion()
{
    QFile file(programFolder() + QStringLiteral("/../share/torvane/version"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString version = QString::fromUtf8(file.readLine(64)).trimmed();
    // One character outside this set rejects the whole line, and appVersion() falls back to the
    // built-in value: "1.4.0-rc1" passes, "1.4 beta" fails on its space.
    for (const QChar c : version) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('+'))
            return {};
    }
    return version;
}

} // namespace

QString appVersion()
{
    static const QString version = [] {
        const QString packaged = packagedVersion();
        return packaged.isEmpty() ? QString::fromUtf8(build::appVersion) : packaged;
    }();
    return version;
}

} // namespace torv
