/*
 * Stores the shop's details as a JSON object and reads them back, giving no profile at all when
 * the reader reports a failure.
 */
#include "features/invoice/models/shop_profile.h"

#include "core/json/json_reader.h"

namespace torv {

OrderedJsonObject ShopProfile::toJson() const
{
    OrderedJsonObject json;
    json.add(u"logoPath", logoPath)
        .add(u"businessName", businessName)
        .add(u"address", address)
        .add(u"phone", phone)
        .add(u"whatsapp", whatsapp)
        .add(u"email", email)
        .add(u"website", website)
        .add(u"taxNumber", taxNumber)
        .add(u"registrationNumber", registrationNumber);
    return json;
}

std::optional<ShopProfile> ShopProfile::fromJson(const QJsonObject& json)
{
    JsonReader r(json, JsonReader::Recording);
    // Initialisation is by position and nearly all members are strings, so a line out of step with
    // the struct's declaration would compile and silently put text in the wrong field.
    ShopProfile shop{
        r.optionalString(u"logoPath"),
        r.string(u"businessName"),
        r.string(u"address"),
        r.string(u"phone"),
        r.string(u"whatsapp"),
        r.string(u"email"),
        r.string(u"website"),
        r.string(u"taxNumber"),
        r.string(u"registrationNumber"),
    };
    // Checked after the last field, so that a failure in any of the reads rejects the profile.
    if (!r.ok())
        return std::nullopt;
    return shop;
}

} // namespace torv
