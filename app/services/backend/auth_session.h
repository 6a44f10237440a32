#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

struct AuthUser {
    QString id;
    QString email;
    QJsonObject raw; // the whole user object as the service sent it

    // Requires an object with a text "id".
    static AuthUser fromJson(const QJsonObject& object);
};

// A signed-in session as the authentication service issues it.
struct AuthSession {
    QString accessToken;
    QString tokenType;
    QString refreshToken;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0; // Unix seconds, taken from the access token's "exp"
    AuthUser user;

    // nullopt when the object carries no "access_token"; throws DataFormatError when
    // "token_type" is not a text or "user" has no id.
    static std::optional<AuthSession> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    // True when the access token expires within `marginSeconds` of `nowSeconds`.
    bool expiresWithin(qint64 nowSeconds, qint64 marginSeconds) const
    {
        return expiresAt - nowSeconds < marginSeconds;
    }
};

} // namespace torv
