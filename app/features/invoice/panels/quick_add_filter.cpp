/*
 * Chooses and orders the saved services for a search text and words the line shown when there are
 * none. Both functions normalise the text alike, so they agree on when a search is empty.
 */
#include "features/invoice/panels/quick_add_filter.h"

#include <algorithm>

namespace torv {

namespace {
QString normalisedQuery(const QString& raw) { return raw.trimmed().toLower(); }
} // namespace

QList<FavoriteService> quickAddMatches(const QList<FavoriteService>& services,
                                       const QString& rawQuery)
{
    // Sorts a copy, leaving the caller's stored order as it was.
    QList<FavoriteService> sorted = services;
    // Stable: services with the same sortOrder keep their stored order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FavoriteService& a, const FavoriteService& b) {
                         return a.sortOrder < b.sortOrder;
                     });
    const QString query = normalisedQuery(rawQuery);
    QList<FavoriteService> shown;
    for (const FavoriteService& service : sorted) {
        // A search ignores the star: " Cut " becomes "cut" and finds an unstarred "Haircut".
        const bool passes =
            query.isEmpty() ? service.isFavorite : service.name.toLower().contains(query);
        if (passes)
            shown.append(service);
    }
    return shown;
}

QString quickAddEmptyText(const QString& rawQuery)
{
    const QString query = normalisedQuery(rawQuery);
    if (query.isEmpty())
        return QStringLiteral("Star a service in Favorites Manager to pin it here.");
    // Quotes the normalised text, so " CUT " appears as "cut".
    return QStringLiteral("No saved services match \"%1\".").arg(query);
}

} // namespace torv
