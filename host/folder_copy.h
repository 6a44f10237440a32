#pragma once

#include <QString>

namespace torv::host {

// Copies the folder `from` to `to` (which must not exist): files with their permissions,
// folders, and links as links. Anything else (a device, a pipe) fails the copy. On failure
// `error` says which item and why; what was copied so far stays for the caller to remove.
bool copyFolder(const QString& from, const QString& to, QString* error);

} // namespace torv::host
