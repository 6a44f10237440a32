#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace torv {

// The sqlite3 connection under a Qt SQL SQLite connection, for what Qt SQL does not offer
// (the online backup API, the read-only test). Null when the connection is not SQLite or
// not open.
sqlite3* sqliteHandle(const QSqlDatabase& db);

} // namespace torv
