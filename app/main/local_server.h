#pragma once

#include "core/app_export.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace torv {

// Where a local torvane-backend answers, as it wrote it to DIR/server.json on start.
struct LocalServer {
    QUrl url;
    QString anonKey;
};

// The data dir of the local server a development build talks to: TORV_LOCAL_SERVER_DIR when
// set, else `local-backend` beside the program's folder (build/local-backend, as scripts/run
// starts it).
TORV_APP_EXPORT QString localServerDataDir();

// The URL and anon key from DIR/server.json; nothing when the file is missing or unreadable,
// or lacks an http(s) URL or the key.
TORV_APP_EXPORT std::optional<LocalServer> readLocalServer(const QString& dataDir);

} // namespace torv
