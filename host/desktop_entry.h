#pragma once

#include "host_processes.h"

#include <QString>

namespace torv::host {

inline const QString kDesktopFileName = QStringLiteral("torvane-ai.desktop");
inline const QString kIconName = QStringLiteral("torvane-ai");
inline const QString kUrlScheme = QStringLiteral("torvane");

// One argument of an Exec line: double-quoted, with the characters the desktop entry format
// reserves inside quotes escaped, and the result escaped again as the string value it is.
QString desktopExecArgument(const QString& argument);

// The launcher entry that starts `program` (an absolute path) with a link of our URL scheme.
QString desktopEntryText(const QString& program);

// `existing` (a mimeapps.list, possibly empty) with `handler` as the default application for
// `mimeType` in the [Default Applications] group; every other line kept as it was.
QString withDefaultApplication(const QString& existing, const QString& mimeType,
                               const QString& handler);

struct DesktopEntryPlace {
    QString dataHome;   // $XDG_DATA_HOME: applications/ and icons/ below it
    QString configHome; // $XDG_CONFIG_HOME: mimeapps.list
};

// Puts the app into the launcher: the desktop entry for `installFolder`'s program, its icon in
// the hicolor theme, and the app as the default handler of its URL scheme. Refreshes the
// launcher's cache when update-desktop-database is installed. False, with `error` set, when a
// file could not be written.
bool installDesktopEntry(const QString& installFolder, const DesktopEntryPlace& place,
                         HostProcesses& processes, QString* error);

} // namespace torv::host
