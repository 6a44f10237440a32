#pragma once

#include "core/json/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// The shop printed on every invoice.
struct ShopProfile {
    std::optional<QString> logoPath; // full path of the imported logo copy
    QString businessName;
    QString address;
    QString phone;
    QString whatsapp;
    QString email;
    QString website;
    QString taxNumber;
    QString registrationNumber;

    // A copy with the fields that change(copy) sets replaced.
    template <class Change> ShopProfile copyWith(Change&& change) const
    {
        ShopProfile copy = *this;
        change(copy);
        return copy;
    }

    OrderedJsonObject toJson() const;
    static std::optional<ShopProfile> fromJson(const QJsonObject& json);

    friend bool operator==(const ShopProfile&, const ShopProfile&) = default;
};

} // namespace torv
