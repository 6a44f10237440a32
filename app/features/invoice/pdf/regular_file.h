#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace torv {

// Reads a file whole, but only a regular file of at most `maxBytes`: a device such as
// /dev/zero or a named pipe is refused before anything is read, so a careless path can
// neither exhaust memory nor block. On failure `error` (when given) says why, naming the
// file as "<what> file <path>".
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, const QString& what,
                                          QString* error = nullptr);

// "8 MiB", "512 KiB", "100 bytes": a limit as the messages show it.
QString byteLimitText(qint64 bytes);

} // namespace torv
