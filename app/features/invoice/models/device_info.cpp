/*
 * Judges whether an invoice's device block is blank, and writes it to and reads it from a JSON
 * object with six keys.
 */
#include "features/invoice/models/device_info.h"

#include "core/json/json_reader.h"

namespace torv {

bool DeviceInfo::isEmpty() const
{
    return brand.trimmed().isEmpty() && model.trimmed().isEmpty() && imei.trimmed().isEmpty() &&
           problem.trimmed().isEmpty() && technician.trimmed().isEmpty() &&
           notes.trimmed().isEmpty();
}

OrderedJsonObject DeviceInfo::toJson() const
{
    OrderedJsonObject json;
    // Values go in untrimmed, so a field of spaces is written as it stands although isEmpty()
    // counts it as blank.
    json.add(u"brand", brand)
        .add(u"model", model)
        .add(u"imei", imei)
        .add(u"problem", problem)
        .add(u"technician", technician)
        .add(u"notes", notes);
    return json;
}

std::optional<DeviceInfo> DeviceInfo::fromJson(const QJsonObject& json)
{
    JsonReader r(json, JsonReader::Recording);
    // Filled by position, in the struct's declaration order; the ok() check afterwards covers all
    // six reads at once.
    DeviceInfo info{
        r.string(u"brand"),   r.string(u"model"),      r.string(u"imei"),
        r.string(u"problem"), r.string(u"technician"), r.string(u"notes"),
    };
    if (!r.ok())
        return std::nullopt;
    return info;
}

} // namespace torv
