#pragma once

#include "core/json/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// The customer block of an invoice.
struct ContactInfo {
    QString name;
    QString phone;
    QString email;
    QString address;

    // Every field is empty after trimming white space.
    bool isEmpty() const;
    ContactInfo copyWith(std::optional<QString> newName = {}, std::optional<QString> newPhone = {},
                         std::optional<QString> newEmail = {},
                         std::optional<QString> newAddress = {}) const;

    OrderedJsonObject toJson() const;
    // Missing keys read as ""; nothing when a value has the wrong type.
    static std::optional<ContactInfo> fromJson(const QJsonObject& json);

    friend bool operator==(const ContactInfo&, const ContactInfo&) = default;
};

} // namespace torv
