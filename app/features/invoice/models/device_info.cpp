#include "features/invoice/models/device_info.h"

#include "core/json/json_reader.h"

namespace torv {

bool DeviceInfo::isEmpty() const
{
    return brand.trimmed().isEmpty() && model.trimmed().isEmpty() && imei.trimmed().isEmpty() &&
           problem.trimmed().isEmpty() && technician.trimmed().isEmpty() &&
           notes.trimmed().isEmpty();
}

DeviceInfo DeviceInfo::copyWith(std::optional<QString> newBrand, std::optional<QString> newModel,
                                std::optional<QString> newImei, std::optional<QString> newProblem,
                                std::optional<QString> newTechnician,
                                std::optional<QString> newNotes) const
{
    return DeviceInfo{
        newBrand.value_or(brand),     newModel.value_or(model),           newImei.value_or(imei),
        newProblem.value_or(problem), newTechnician.value_or(technician), newNotes.value_or(notes),
    };
}

OrderedJsonObject DeviceInfo::toJson() const
{
    OrderedJsonObject json;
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
    DeviceInfo info{
        r.string(u"brand"),   r.string(u"model"),      r.string(u"imei"),
        r.string(u"problem"), r.string(u"technician"), r.string(u"notes"),
    };
    if (!r.ok())
        return std::nullopt;
    return info;
}

} // namespace torv
