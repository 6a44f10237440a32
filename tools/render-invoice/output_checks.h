#pragma once

#include <QString>
#include <QStringList>

namespace torv {

// Why the command must not write `path`, or an empty text when it may: the path is one of
// the files it reads (the same file by device and inode, or by canonical path), or it exists
// and is not a regular file (a directory, device node or named pipe would be replaced or
// written into). `option` names the path in the message ("--out").
QString refusedOutput(const QString& path, const QString& option, const QStringList& inputs);

} // namespace torv
