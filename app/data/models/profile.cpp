/*
 * Checks the row's id before reading the e-mail, so a row without one gives no profile.
 */
#include "data/models/profile.h"

#include "core/json/json_reader.h"

namespace torv {

Profile Profile::fromJson(const QJsonObject& row)
{
    JsonReader fields(row, JsonReader::Throwing);
    fields.requiredString(u"id");
    Profile profile;
    profile.email = fields.optionalString(u"email");
    return profile;
}

} // namespace torv
