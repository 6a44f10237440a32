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
    // A copy with the fields that change(copy) sets replaced.
    template <class Change> ContactInfo copyWith(Change&& change) const
    {
        ContactInfo copy = *this;
        change(copy);
        return copy;
    }

    OrderedJsonObject toJson() const;
    // Missing keys read as ""; nothing when a value has the wrong type.
    static std::optional<ContactInfo> fromJson(const QJsonObject& json);

    friend bool operator==(const ContactInfo&, const ContactInfo&) = default;
};

} // namespace torv
