#pragma once

#include "core/app_export.h"
#include "features/invoice/models/favorite_service.h"

#include <QList>
#include <QString>

namespace torv {

// The services the quick add bar shows for the raw search text, in sortOrder: the starred ones
// when the trimmed text is empty, otherwise every service whose lower-cased name contains the
// trimmed, lower-cased text.
TORV_APP_EXPORT QList<FavoriteService> quickAddMatches(const QList<FavoriteService>& services,
                                                       const QString& rawQuery);

// The line shown instead of chips when nothing matches `rawQuery`.
TORV_APP_EXPORT QString quickAddEmptyText(const QString& rawQuery);

} // namespace torv
