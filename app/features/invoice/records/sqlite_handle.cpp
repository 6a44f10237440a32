#include "features/invoice/records/sqlite_handle.h"

#include <QSqlDriver>
#include <QVariant>

#include <cstring>

namespace torv {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The QSQLITE driver hands out its sqlite3* under this type name.
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace torv
