/*
 * Supplies the current time, from `clock` when one is set, and the session's storage key.
 */
#include "services/backend/backend_settings.h"

#include <QDateTime>

namespace torv {

qint64 BackendSettings::now() const { return clock ? clock() : QDateTime::currentSecsSinceEpoch(); }

QString BackendSettings::storageKey() const
{
    const QString host = url.host();
    const QString label = host.section(QLatin1Char('.'), 0, 0);
    // "abcd.supabase.co" gives "sb-abcd-auth-token"; an empty host gives "sb-local-auth-token".
    return QStringLiteral("sb-%1-auth-token")
        .arg(label.isEmpty() ? QStringLiteral("local") : label);
}

} // namespace torv
