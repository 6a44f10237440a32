#pragma once

#include "core/json/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// The device-and-repair block of an invoice.
struct DeviceInfo {
    QString brand;
    QString model;
    QString imei;
    QString problem;
    QString technician;
    QString notes;

    // All six fields are empty after trimming white space.
    bool isEmpty() const;
    // A copy with the fields that change(copy) sets replaced.
    template <class Change> DeviceInfo copyWith(Change&& change) const
    {
        DeviceInfo copy = *this;
        change(copy);
        return copy;
    }

    OrderedJsonObject toJson() const;
    // Missing keys read as ""; nothing when a value has the wrong type.
    static std::optional<DeviceInfo> fromJson(const QJsonObject& json);

    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

} // namespace torv
