/*
 * Registers an installed copy of the app with a Linux desktop by writing three files in the user's
 * folders: the launcher entry, the icon and the list of default applications. The text of the
 * entry and of the list is built by functions that touch no files, and installDesktopEntry() feeds
 * them and writes the results. The steps run in a fixed order and stop at the first failure,
 * leaving the files already written in place.
 */
#include "desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace torv::host {

namespace {

const QString kProgram = QStringLiteral("bin/torvane-ai");
const QString kIconFile = QStringLiteral("share/torvane/torvane-ai.png");
const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed write
// leaves an existing file as it was. It does not create folders, hence mkpath() first.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *error = QStringLiteral("cannot create ") + QFileInfo(path).path();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// A missing file reads as empty text, from which withDefaultApplication() builds a new list.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Trims the key, so "a = b" gives "a". A line without an equals sign gives an empty key, which
// matches no MIME type.
QString keyOf(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

// Two layers of escaping: a dollar sign first becomes \$ and then, with the backslash doubled,
// \\$. A single backslash ends up as four.
QString desktopExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // a literal percent sign is doubled
        quoted += c;
    }
    // The Exec value is itself a string value, whose reading turns "\\" into "\" and the
    // escapes below into the characters that would otherwise break the line.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // These three follow the doubling of backslashes; done earlier, their own backslash would be
    // doubled too and the reader would see a backslash and a letter.
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The %u stands outside the quoted program, where the launcher replaces it with the link.
QString desktopEntryText(const QString& program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Torvane AI\n"
                          "Exec=") +
           desktopExecArgument(program) +
           QStringLiteral(" %u\n"
                          "Icon=") +
           kIconName +
           QStringLiteral("\n"
                          "Categories=Utility;\n"
                          "Terminal=false\n"
                          "MimeType=x-scheme-handler/") +
           kUrlScheme + QStringLiteral(";\n");
}

QString withDefaultApplication(const QString& existing, const QString& mimeType,
                               const QString& handler)
{
    // split() returns one empty item even for empty text, so last() is valid; that item is then
    // removed and the list starts out empty.
    QStringList lines = existing.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast(); // the final newline, added back below
    const QString entry = mimeType + QLatin1Char('=') + handler;

    const qsizetype header = lines.indexOf(kDefaultsGroup);
    if (header < 0) {
        // A blank line sets the new group off from earlier text, but none is added to an empty
        // list or after an existing blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << kDefaultsGroup << entry;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // `end` is the next group's header or the end of the list, so the same key in another group is
    // left alone.
    qsizetype end = header + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('[')))
        ++end;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (keyOf(lines[i]) == mimeType) {
            lines[i] = entry;
            return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
    }
    // After the group's last entry, before the blank lines that separate it from the next.
    qsizetype at = end;
    // For a header, "a=b", a blank line and "[X]", `end` is 3 and `at` drops to 2, so the entry
    // lands right after "a=b". The lower bound keeps it below the header in an empty group.
    while (at > header + 1 && lines[at - 1].trimmed().isEmpty())
        --at;
    lines.insert(at, entry);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool installDesktopEntry(const QString& installFolder, const DesktopEntryPlace& place,
                         HostProcesses& processes, QString* error)
{
    const QString applications = place.dataHome + QStringLiteral("/applications");
    const QString program = QDir(installFolder).absoluteFilePath(kProgram);
    if (!writeFile(applications + QLatin1Char('/') + kDesktopFileName,
                   desktopEntryText(program).toUtf8(), error))
        return false;

    const QString icon = QDir(installFolder).absoluteFilePath(kIconFile);
    QFile iconFile(icon);
    if (!iconFile.open(QIODevice::ReadOnly)) {
        *error = icon + QStringLiteral(": ") + iconFile.errorString();
        return false;
    }
    // size() asks for the dimensions without decoding the whole image. A 256 pixel wide icon goes
    // to 256x256/apps; when the size cannot be read, 512 is assumed.
    const QSize size = QImageReader(icon).size();
    const int edge = size.isValid() ? size.width() : 512;
    const QString iconPath = place.dataHome +
                             QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(edge) + kIconName +
                             QStringLiteral(".png");
    if (!writeFile(iconPath, iconFile.readAll(), error))
        return false;

    const QString mimeapps = place.configHome + QStringLiteral("/mimeapps.list");
    const QString merged = withDefaultApplication(
        readText(mimeapps), QStringLiteral("x-scheme-handler/") + kUrlScheme, kDesktopFileName);
    if (!writeFile(mimeapps, merged.toUtf8(), error))
        return false;

    // The launcher's cache of MIME types; desktops without the tool read the entries directly.
    const QString refresh =
        QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    // Failure to start the tool is ignored, since the files are already in place by now.
    if (!refresh.isEmpty()) {
        QString ignored;
        processes.run(refresh, {applications}, &ignored);
    }
    return true;
}

} // namespace torv::host
