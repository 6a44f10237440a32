#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// The signed-in user's profile (a row of "profiles").
struct Profile {
    std::optional<QString> email;

    // Requires "id" to be a text (then drops it); "email" is text or null.
    static Profile fromJson(const QJsonObject& row);
    friend bool operator==(const Profile&, const Profile&) = default;
};

} // namespace torv
