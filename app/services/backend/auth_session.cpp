/*
 * Turns the authentication service's JSON into typed sessions and back. Reading checks for an
 * access token first, then takes the other fields, builds the user, and settles the expiry from
 * the token itself. The user's source object is kept whole, so fields without a typed member
 * survive writing a session out and reading it back.
 */
#include "services/backend/auth_session.h"

#include "core/json/json_reader.h"

#include <QJsonDocument>

namespace torv {
namespace {

// The payload of a JWT ("a.b.c"), or nullopt when it is not one.
std::optional<QJsonObject> decodeJwtPayload(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    // JWT parts are base64url without "=" padding, so the standard alphabet would not fit their
    // "-" and "_".
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

AuthUser AuthUser::fromJson(const QJsonObject& object)
{
    JsonReader fields(object, JsonReader::Throwing);
    AuthUser user;
    user.id = fields.requiredString(u"id");
    user.email = fields.string(u"email");
    user.raw = object;
    return user;
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject& object)
{
    JsonReader fields(object, JsonReader::Throwing);
    const std::optional<QString> accessToken = fields.optionalString(u"access_token");
    // Tested before the required fields, so an answer without a token gives nullopt even when
    // "token_type" or "user" is missing too.
    if (!accessToken || accessToken->isEmpty())
        return std::nullopt;
    AuthSession session;
    session.accessToken = *accessToken;
    session.tokenType = fields.requiredString(u"token_type");
    session.refreshToken = fields.string(u"refresh_token");
    session.expiresIn = fields.integer(u"expires_in", 0);
    const std::optional<QJsonObject> userObject = fields.optionalObject(u"user");
    if (!userObject)
        throw DataFormatError(QStringLiteral("\"user\" is missing"));
    session.user = AuthUser::fromJson(*userObject);
    // The token's own expiry is the authority; the JSON field is a fallback. A claim of another
    // type is ignored.
    std::optional<qint64> exp;
    if (const std::optional<QJsonObject> payload = decodeJwtPayload(session.accessToken)) {
        if (payload->value(QStringLiteral("exp")).isDouble())
            exp = JsonReader(*payload, JsonReader::Throwing).optionalInteger(u"exp");
    }
    // Presence decides, not size: an "exp" of 1700000000 wins over an "expires_at" of 1800000000,
    // and a text "exp" leaves the choice to "expires_at", then 0.
    session.expiresAt = exp ? *exp : fields.integer(u"expires_at", 0);
    return session;
}

QJsonObject AuthSession::toJson() const
{
    // The user comes from `raw`, so a change made only to `user.id` or `user.email` is not
    // written.
    return QJsonObject{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("expires_in"), expiresIn},
        {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("user"), user.raw},
    };
}

} // namespace torv
