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

    // With clearLogo the logo path becomes absent (whatever logoPath says); otherwise a given
    // logoPath replaces the old one. The other fields are replaced by building a new profile.
    ShopProfile copyWith(std::optional<QString> newLogoPath = {}, bool clearLogo = false) const;

    OrderedJsonObject toJson() const;
    static std::optional<ShopProfile> fromJson(const QJsonObject& json);

    friend bool operator==(const ShopProfile&, const ShopProfile&) = default;
};

} // namespace torv
