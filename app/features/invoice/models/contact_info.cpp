/*
 * Tests an invoice's customer block for blankness and carries it to and from a JSON object under
 * four fixed keys.
 */
#include "features/invoice/models/contact_info.h"

#include "core/json/json_reader.h"

namespace torv {

bool ContactInfo::isEmpty() const
{
    return name.trimmed().isEmpty() && phone.trimmed().isEmpty() && email.trimmed().isEmpty() &&
           address.trimmed().isEmpty();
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
    // The braces fill the fields by position, so these reads must keep the order in which the
    // struct declares them.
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
