#pragma once

#include "core/json/ordered_json.h"
#include "features/invoice/models/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace torv {

// A service offered for quick entry; starred ones appear in the quick-add bar.
struct FavoriteService {
    QString id;
    QString name;
    Money defaultPrice;
    double defaultTaxPercent = 0;
    bool isFavorite = false;
    int sortOrder = 0;

    // A copy with the fields that change(copy) sets replaced.
    template <class Change> FavoriteService copyWith(Change&& change) const
    {
        FavoriteService copy = *this;
        change(copy);
        return copy;
    }

    OrderedJsonObject toJson() const;
    // Nothing when "id" is not a string or a value has the wrong type.
    static std::optional<FavoriteService> fromJson(const QJsonObject& json);

    friend bool operator==(const FavoriteService&, const FavoriteService&) = default;
};

// The six services a new installation starts with.
const QList<FavoriteService>& defaultFavoriteServices();

} // namespace torv
