#include "data/models/profile.h"

#include "data/json_read.h"

namespace torv {

Profile Profile::fromJson(const QJsonObject& row)
{
    json::requiredText(row, QStringLiteral("id"));
    Profile profile;
    profile.email = json::optText(row, QStringLiteral("email"));
    return profile;
}

} // namespace torv
