#include "features/invoice/models/contact_info.h"

#include "core/json/json_reader.h"

namespace torv {

bool ContactInfo::isEmpty() const
{
    return name.trimmed().isEmpty() && phone.trimmed().isEmpty() && email.trimmed().isEmpty() &&
           address.trimmed().isEmpty();
}

ContactInfo ContactInfo::copyWith(std::optional<QString> newName, std::optional<QString> newPhone,
                                  std::optional<QString> newEmail,
                                  std::optional<QString> newAddress) const
{
    return ContactInfo{
        newName.value_or(name),
        newPhone.value_or(phone),
        newEmail.value_or(email),
        newAddress.value_or(address),
    };
}

OrderedJsonObject ContactInfo::toJson() const
{
    OrderedJsonObject json;
    json.add(u"name", name).add(u"phone", phone).add(u"email", email).add(u"address", address);
    return json;
}

std::optional<ContactInfo> ContactInfo::fromJson(const QJsonObject& json)
{
    JsonReader r(json, JsonReader::Recording);
    ContactInfo info{
        r.string(u"name"),
        r.string(u"phone"),
        r.string(u"email"),
        r.string(u"address"),
    };
    if (!r.ok())
        return std::nullopt;
    return info;
}

} // namespace torv
