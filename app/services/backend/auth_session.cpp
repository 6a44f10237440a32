#include "services/backend/auth_session.h"

#include "data/json_read.h"

#include <QJsonDocument>

namespace torv {

AuthUser AuthUser::fromJson(const QJsonObject& object)
{
    AuthUser user;
    user.id = json::requiredText(object, QStringLiteral("id"));
    user.email = json::text(object, QStringLiteral("email"));
    user.raw = object;
    return user;
}

std::optional<QJsonObject> decodeJwtPayload(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject& object)
{
    const auto accessToken = json::optText(object, QStringLiteral("access_token"));
    if (!accessToken || accessToken->isEmpty())
        return std::nullopt;
    AuthSession session;
    session.accessToken = *accessToken;
    session.tokenType = json::requiredText(object, QStringLiteral("token_type"));
    session.refreshToken = json::text(object, QStringLiteral("refresh_token"));
    session.expiresIn = json::optNumber(object, QStringLiteral("expires_in")).value_or(0);
    const auto userObject = json::optObject(object, QStringLiteral("user"));
    if (!userObject)
        throw DataFormatError(QStringLiteral("\"user\" is missing"));
    session.user = AuthUser::fromJson(*userObject);
    // The token's own expiry is the authority; the JSON field is a fallback.
    std::optional<qint64> exp;
    if (auto payload = decodeJwtPayload(session.accessToken)) {
        const QJsonValue value = payload->value(QStringLiteral("exp"));
        if (value.isDouble())
            exp = json::toInteger(value, QStringLiteral("exp"));
    }
    session.expiresAt =
        exp ? *exp : json::optNumber(object, QStringLiteral("expires_at")).value_or(0);
    return session;
}

QJsonObject AuthSession::toJson() const
{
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
